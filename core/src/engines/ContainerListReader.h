#pragma once

#include "tarnwick/records/Container.h"

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick {

// Reads an engine's /containers/json reply as it is parsed (nlohmann's SAX interface), keeping only
// what Container needs: no tree is built and nesting and entries are bounded, so any reply costs
// little more than its own bytes. A wrong type under a key that is read refuses the whole reply.
// Reads the Docker-compatible listing and Podman's own, whose port bindings give whole ranges
// (host_port and range) where the other gives only a range's first port.
class ContainerListReader final {
public:
    using Json = nlohmann::json;

    // Engines nest up to six levels (the networks in a container's settings); twice that is let
    // through, anything deeper is not a container list.
    static constexpr std::size_t maximumDepth = 12;
    // Running containers in one reply; more is not a local engine's list.
    static constexpr std::size_t maximumEntries = 10000;
    // Published ports in one reply, ranges counted port by port; more is not a real list.
    static constexpr std::size_t maximumPorts = 4 * 65536;

    explicit ContainerListReader(std::string socket) : socket_(std::move(socket)) {}

    // The running containers with published TCP ports; empty when the reply was refused.
    static std::vector<Container> read(std::string_view body, const std::string& socket);
    // The same, absent when the reply was refused (malformed, cut short, out of bounds).
    static std::optional<std::vector<Container>> readList(std::string_view body,
                                                          const std::string& socket);

    // The SAX interface; false stops the parse.
    bool null();
    bool boolean(bool value);
    bool number_integer(Json::number_integer_t value);
    bool number_unsigned(Json::number_unsigned_t value);
    bool number_float(Json::number_float_t value, const Json::string_t& text);
    bool string(Json::string_t& value);
    bool binary(Json::binary_t& value);
    bool start_object(std::size_t elements);
    bool key(Json::string_t& name);
    bool end_object();
    bool start_array(std::size_t elements);
    bool end_array();
    bool parse_error(std::size_t position, const std::string& token,
                     const nlohmann::detail::exception& error);

private:
    enum class Frame { List, Entry, Names, Ports, Port, Labels, Ignored };
    enum class Field {
        Other,
        Id,
        Names,
        Image,
        Ports,
        Labels,
        State,
        Status,
        Type,
        PublicPort,
        HostPort,
        Range,
        Protocol,
        Project,
        Service
    };
    enum class Kind { Null, Boolean, Number, Fraction, String };

    struct Entry {
        std::optional<std::string> id, image, state, status, name, project, service;
        std::vector<std::uint16_t> ports;
    };
    struct Port {
        std::optional<std::uint16_t> publicPort;
        std::optional<std::string> type;
        std::optional<std::uint16_t> hostPort, range; // Podman's own listing
        std::optional<std::string> protocol;
    };

    // A scalar value at the current place; number is set for integers that fit a port.
    bool scalar(Kind kind, std::string* text = nullptr, std::optional<std::int64_t> number = {});
    bool open(bool isObject);
    bool close();
    void finishEntry();
    bool finishPort();

    std::string socket_;
    std::vector<Frame> frames_;
    Field field_ = Field::Other; // the key the next value of the innermost object belongs to
    Entry entry_;
    Port port_;
    std::size_t entries_ = 0;
    std::size_t ports_ = 0;
    std::vector<Container> containers_;
};

} // namespace tarnwick
