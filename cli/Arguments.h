#pragma once

#include <string>
#include <variant>
#include <vector>

// What the user asked the command line to do.
namespace tarnwick::cli {

struct ListRequest {
    bool all = false;        // every server, ordinary apps and background servers too
    bool containers = false; // ask the container engines as well
    bool json = false;
    bool operator==(const ListRequest&) const = default;
};

struct StopRequest {
    bool force = false;
    bool byPID = false;        // the numbers are pids, not ports
    std::vector<long> numbers; // ports (1-65535) or pids (1 and up), in the order given
    bool operator==(const StopRequest&) const = default;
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

using Request = std::variant<ListRequest, StopRequest, HelpRequest, VersionRequest, ArgumentError>;

// The arguments after the program name. No command means "list".
Request parseArguments(const std::vector<std::string>& arguments);

extern const char* const usage;

} // namespace tarnwick::cli
