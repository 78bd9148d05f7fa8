#include "Arguments.h"

#include <algorithm>
#include <charconv>
#include <climits>

namespace tarnwick::cli {

const char* const usage = R"(Usage: tarnwick [list] [--all] [--containers] [--json]
       tarnwick stop [--force] PORT...
       tarnwick stop [--force] --pid PID...

Lists the local servers you run (every process of yours listening on a TCP port) and stops them.

  list           the servers, as the tray panel shows them (the default command): without
                 the ports hidden in the panel and, unless the panel shows all apps, without
                 ordinary apps and servers on dynamic ports (49152 and above) only
    --all        every server and every port
    --containers also the running containers of local Docker-API engines
    --json       a JSON array instead of a table
  stop PORT...   stop the servers listening on these ports the way Ctrl+C would; a port a
                 container publishes stops that container through its engine
    --pid        the numbers are process ids instead of ports
    --force      kill them (SIGKILL) with their child processes
  --help         show this help
  --version      show the version

Exit status: 0 success, 1 nothing to stop or a server still running, 2 bad input.
)";

namespace {

// Digits only: no sign, no spaces, no leading "+".
bool parseNumber(const std::string& text, long& value) {
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc{} && end == text.data() + text.size();
}

Request parseList(const std::vector<std::string>& arguments, std::size_t from) {
    ListRequest request;
    for (auto i = from; i < arguments.size(); ++i) {
        const auto& a = arguments[i];
        if (a == "--all")
            request.all = true;
        else if (a == "--containers")
            request.containers = true;
        else if (a == "--json")
            request.json = true;
        else if (a.starts_with("-"))
            return ArgumentError{"unknown option for list: " + a};
        else
            return ArgumentError{"list takes no arguments: " + a};
    }
    return request;
}

Request parseStop(const std::vector<std::string>& arguments, std::size_t from) {
    StopRequest request;
    std::vector<std::string> numbers;
    for (auto i = from; i < arguments.size(); ++i) {
        const auto& a = arguments[i];
        if (a == "--force")
            request.force = true;
        else if (a == "--pid")
            request.byPID = true;
        else if (a.starts_with("-") && a.size() > 1)
            return ArgumentError{"unknown option for stop: " + a};
        else
            numbers.push_back(a);
    }
    if (numbers.empty())
        return ArgumentError{request.byPID ? "stop --pid needs at least one process id"
                                           : "stop needs at least one port"};
    for (const auto& text : numbers) {
        long value = 0;
        const bool ok = parseNumber(text, value);
        if (request.byPID && (!ok || value < 1 || value > INT_MAX))
            return ArgumentError{"not a process id: " + text};
        if (!request.byPID && (!ok || value < 1 || value > 65535))
            return ArgumentError{"not a port (1 to 65535): " + text};
        request.numbers.push_back(value);
    }
    return request;
}

} // namespace

Request parseArguments(const std::vector<std::string>& arguments) {
    for (const auto& a : arguments) {
        if (a == "--help" || a == "-h") return HelpRequest{};
        if (a == "--version") return VersionRequest{};
    }
    if (arguments.empty()) return ListRequest{};
    const auto& command = arguments.front();
    if (command == "list") return parseList(arguments, 1);
    if (command == "stop") return parseStop(arguments, 1);
    if (command == "help") return HelpRequest{};
    if (command.starts_with("-")) return parseList(arguments, 0);
    return ArgumentError{"unknown command: " + command};
}

} // namespace tarnwick::cli
