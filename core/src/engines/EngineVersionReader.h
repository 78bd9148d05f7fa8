#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

namespace tarnwick {

// Reads an engine's /version reply as it is parsed (SAX), keeping only the component and platform
// names, with nesting bounded. A repeated key counts by its last value, as in a parsed document.
class EngineVersionReader final {
public:
    using Json = nlohmann::json;

    // Engines nest four levels (a component's details); four times that is let through.
    static constexpr std::size_t maximumDepth = 16;

    // Whether a well-formed reply, nested no deeper than maximumDepth, names a Podman
    // component or platform.
    static bool namesPodman(std::string_view body);

    // The SAX interface; false stops the parse.
    bool null() { return scalar(nullptr); }
    bool boolean(bool) { return scalar(nullptr); }
    bool number_integer(Json::number_integer_t) { return scalar(nullptr); }
    bool number_unsigned(Json::number_unsigned_t) { return scalar(nullptr); }
    bool number_float(Json::number_float_t, const Json::string_t&) { return scalar(nullptr); }
    bool string(Json::string_t& value) { return scalar(&value); }
    bool binary(Json::binary_t&) { return false; } // not JSON text
    bool start_object(std::size_t) { return open(true); }
    bool key(Json::string_t& name);
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(false); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return false;
    }

private:
    enum class Frame { Reply, Components, Component, Platform, Ignored };
    enum class Field { Other, Components, Platform, Name };

    // A value at the current place: a string, or none for any other scalar.
    bool scalar(const std::string* text);
    bool open(bool isObject);
    bool close();

    std::vector<Frame> frames_;
    Field field_ = Field::Other;   // the key the next value of the innermost object belongs to
    bool componentNamed_ = false;  // the current component's name says Podman
    bool componentsNamed_ = false; // a component of the latest Components says Podman
    bool platformNamed_ = false;   // the latest Platform's name says Podman
};

} // namespace tarnwick
