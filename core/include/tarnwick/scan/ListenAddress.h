#pragma once

#include <string>
#include <variant>

namespace tarnwick {

// The local address of a listening socket, reduced to what the panel needs to know.
struct ListenAddress {
    struct Loopback {
        bool operator==(const Loopback&) const = default;
    };
    struct Any {
        bool operator==(const Any&) const = default;
    };
    struct Other {
        std::string text; // presentation form, as inet_ntop writes it
        bool operator==(const Other&) const = default;
    };

    std::variant<Loopback, Any, Other> value;

    static ListenAddress loopback() { return {Loopback{}}; }
    static ListenAddress any() { return {Any{}}; }
    static ListenAddress other(std::string text) { return {Other{std::move(text)}}; }

    bool isReachableFromNetwork() const { return !std::holds_alternative<Loopback>(value); }

    bool operator==(const ListenAddress&) const = default;
};

} // namespace tarnwick
