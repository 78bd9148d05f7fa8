/*
 * Parses JSON through the library's event interface so that nesting can be limited while the text
 * is read. DepthLimitedBuilder counts open arrays and objects and hands every event on to the
 * library's tree builder; a false return from it stops the parser, which parse reports as an
 * absent result.
 */
#include "settings/BoundedJson.h"

namespace tarnwick::BoundedJson {

namespace {

using Json = nlohmann::json;

// nlohmann's own tree builder, refusing to open one level more than allowed.
class DepthLimitedBuilder final {
public:
    // The false turns exceptions off, so malformed text comes back as a false return from
    // parse_error.
    DepthLimitedBuilder(Json& root, std::size_t maximumDepth)
        : builder_(root, false), maximumDepth_(maximumDepth) {}

    bool null() { return builder_.null(); }
    bool boolean(bool value) { return builder_.boolean(value); }
    bool number_integer(Json::number_integer_t value) { return builder_.number_integer(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return builder_.number_unsigned(value); }
    bool number_float(Json::number_float_t value, const Json::string_t& text) {
        return builder_.number_float(value, text);
    }
    bool string(Json::string_t& value) { return builder_.string(value); }
    bool binary(Json::binary_t& value) { return builder_.binary(value); }
    // Counts before opening: with a maximum of 2, [[1]] passes and [[[1]]] stops at the third
    // bracket. Objects and arrays share the counter.
    bool start_object(std::size_t elements) {
        return ++depth_ <= maximumDepth_ && builder_.start_object(elements);
    }
    bool key(Json::string_t& name) { return builder_.key(name); }
    bool end_object() {
        // Closing gives the level back, so siblings do not add up: [[],[]] never goes deeper than
        // 2.
        --depth_;
        return builder_.end_object();
    }
    bool start_array(std::size_t elements) {
        return ++depth_ <= maximumDepth_ && builder_.start_array(elements);
    }
    bool end_array() {
        --depth_;
        return builder_.end_array();
    }
    bool parse_error(std::size_t position, const std::string& token,
                     const nlohmann::detail::exception& error) {
        return builder_.parse_error(position, token, error);
    }

private:
    nlohmann::detail::json_sax_dom_parser<Json> builder_;
    std::size_t maximumDepth_;
    std::size_t depth_ = 0;
};

} // namespace

std::optional<nlohmann::json> parse(std::string_view text, std::size_t maximumDepth) {
    // The builder fills this value in place through a reference, so it must outlive the builder.
    Json root;
    DepthLimitedBuilder builder(root, maximumDepth);
    if (!Json::sax_parse(text.begin(), text.end(), &builder)) return std::nullopt;
    return root;
}

} // namespace tarnwick::BoundedJson
