#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// What the user asked the command line to do.
namespace tarnwick::cli {

struct ListRequest {
    bool all = false;        // every server, ordinary apps and background servers too
    bool containers = false; // ask the container engines as well
    bool json = false;
    bool watch = false; // redraw whenever the list changes, until interrupted
    // Only what listens on these, whatever is hidden; the engines are asked as well.
    std::vector<std::uint16_t> ports;
    // A remote machine's servers instead, as its own tarnwick lists them (ssh destination).
    std::optional<std::string> host;
    bool operator==(const ListRequest&) const = default;
};

struct StopRequest {
    bool force = false;
    bool byPID = false;              // the numbers are pids, not ports
    std::vector<long> numbers;       // ports (1-65535) or pids (1 and up), in the order given
    std::optional<std::string> host; // stop on that remote machine, by port
    bool operator==(const StopRequest&) const = default;
};

// A server's or container's port, for the commands that act on one row of the list.
struct OpenRequest {
    std::uint16_t port = 0;
    std::optional<std::string> host; // a remote machine's port, opened through a forward
    bool operator==(const OpenRequest&) const = default;
};

// Forwards a remote machine's port to one on this computer's loopback.
struct ForwardRequest {
    std::uint16_t port = 0;
    std::string host;
    bool operator==(const ForwardRequest&) const = default;
};

struct UrlRequest {
    std::uint16_t port = 0;
    bool network = false; // the address other devices on the local network use
    bool operator==(const UrlRequest&) const = default;
};

struct QrRequest {
    std::uint16_t port = 0;
    bool operator==(const QrRequest&) const = default;
};

struct HelpRequest {
    bool operator==(const HelpRequest&) const = default;
};

struct VersionRequest {
    bool operator==(const VersionRequest&) const = default;
};

struct ArgumentError {
    std::string message; // one line, without the program name
    bool operator==(const ArgumentError&) const = default;
};

using Request = std::variant<ListRequest, StopRequest, OpenRequest, ForwardRequest, UrlRequest,
                             QrRequest, HelpRequest, VersionRequest, ArgumentError>;

// The arguments after the program name. No command means "list".
Request parseArguments(const std::vector<std::string>& arguments);

extern const char* const usage;

} // namespace tarnwick::cli
