/*
 * Turns the words after the program name into one Request, without running or printing anything.
 * parseArguments first looks for help and version, then picks a parser by the first word. The
 * parsers walk the words once, collecting options and operands, and check combinations and missing
 * operands after the walk. The commands that take exactly one port share parsePort, and --host is
 * read by parseHost wherever it is allowed. The first mistake found ends the parse with an
 * ArgumentError, so the caller gets either a checked request or one message.
 */
#include "Arguments.h"

#include "tarnwick/remote/SshDestination.h"

#include <algorithm>
#include <charconv>
#include <climits>

namespace tarnwick::cli {

// The options named here and the parsers below have to be kept in step by hand, as neither is
// derived from the other. The same goes for the 2 seconds of --watch, which repeat the interval in
// ListWatch.cpp.
const char* const usage =
    R"(Usage: tarnwick [list] [--all] [--containers] [--json | --watch] [PORT...]
       tarnwick stop [--force] PORT...
       tarnwick stop [--force] --pid PID...
       tarnwick open PORT
       tarnwick url [--network] PORT
       tarnwick qr PORT
       tarnwick list --host DEST [--all] [--json] [PORT...]
       tarnwick stop --host DEST [--force] PORT...
       tarnwick forward --host DEST PORT
       tarnwick open --host DEST PORT

Lists the local servers you run (every process of yours listening on a TCP port), opens them
and stops them. A PORT may be a server's or a container's published port.

  list           the servers, as the tray panel shows them (the default command): without
                 the ports and names hidden in the panel and, unless the panel shows all
                 apps, without ordinary apps and servers on dynamic ports (49152 and above)
                 only
    --all        every server and every port
    --containers also the running containers of local Docker-API engines
    --json       a JSON array instead of a table
    --watch      redraw the list whenever it changes (looked at every 2 seconds) until Ctrl+C
  list PORT...   only the servers and containers listening on these ports, with all they
                 hold, whatever the panel hides
  stop PORT...   stop the servers listening on these ports the way Ctrl+C would; a port a
                 container publishes stops that container through its engine
    --pid        the numbers are process ids instead of ports
    --force      kill them (SIGKILL) with their child processes
  open PORT      open the server in the browser ($BROWSER, else xdg-open); for a database,
                 print its address instead
  url PORT       print the server's local URL (a database's address)
    --network    the URL other devices on the local network use, from this computer's LAN
                 address
  qr PORT        print the network URL as a QR code to scan with a phone
  --host DEST    the same on a remote machine, through your own ssh (DEST as you give it to
                 ssh: devbox, me@build.example, a Host of ~/.ssh/config) and the tarnwick
                 installed there; never asks for a password (keys or the agent only)
  forward --host DEST PORT
                 forward the remote port to one on 127.0.0.1 here (PORT itself when free)
                 over a shared ssh connection and print its local URL
  --help         show this help
  --version      show the version

Exit status: 0 success, 1 nothing to stop, open or show, a server still running, or a remote
machine that cannot be reached or has no tarnwick, 2 bad input.
)";

namespace {

// Digits only: no sign, no spaces, no leading "+".
bool parseNumber(const std::string& text, long& value) {
    // std::from_chars would take a leading minus itself, so the digits are checked first. Empty
    // text is refused separately because all_of holds for it.
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    // A number too large for long comes back as an error and so counts as no number. Leading zeros
    // are accepted: "0080" gives 80.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc{} && end == text.data() + text.size();
}

// "--host DEST" or "--host=DEST" at arguments[i]: i moves past it. Absent when a is not --host;
// an error when DEST is missing or cannot be a destination, so that nothing runs.
std::optional<std::variant<std::string, ArgumentError>>
parseHost(const std::vector<std::string>& arguments, std::size_t& i) {
    const auto& a = arguments[i];
    std::string host;
    if (a == "--host") {
        if (i + 1 >= arguments.size()) return ArgumentError{"--host needs a remote machine"};
        // Leaves i on DEST, and the caller's own ++i then steps past it: for "list --host devbox
        // 3000", i goes from 1 to 2 here and the loop goes on at 3. The next word is taken as DEST
        // even when it looks like an option; the check below judges it.
        host = arguments[++i];
    } else if (a.starts_with("--host=")) {
        // 7 is the length of "--host=". With nothing after the equals sign the host is empty and
        // still goes through the check below.
        host = a.substr(7);
    } else {
        return std::nullopt;
    }
    if (const auto problem = SshDestination::problem(host))
        return ArgumentError{"--host: " + *problem};
    return host;
}

// from is 1 after the word list and 0 when the command line starts with an option, so that this
// option is parsed too. Options and ports may be mixed in any order, and a repeated --host
// replaces the earlier one.
Request parseList(const std::vector<std::string>& arguments, std::size_t from) {
    ListRequest request;
    for (auto i = from; i < arguments.size(); ++i) {
        const auto& a = arguments[i];
        if (auto host = parseHost(arguments, i)) {
            if (const auto* error = std::get_if<ArgumentError>(&*host)) return *error;
            request.host = std::get<std::string>(*host);
        } else if (a == "--all")
            request.all = true;
        else if (a == "--containers")
            request.containers = true;
        else if (a == "--json")
            request.json = true;
        else if (a == "--watch")
            request.watch = true;
        else if (a.starts_with("-") && a.size() > 1)
            return ArgumentError{"unknown option for list: " + a};
        else if (long port = 0; parseNumber(a, port) && port >= 1 && port <= 65535) {
            // A port named twice is kept once, at its first place: "3000 4000 3000" gives 3000,
            // 4000. The cast loses nothing, since the condition above has already checked the
            // range.
            if (std::find(request.ports.begin(), request.ports.end(), port) == request.ports.end())
                request.ports.push_back(static_cast<std::uint16_t>(port));
        } else
            return ArgumentError{"not a port (1 to 65535): " + a};
    }
    // Combinations are judged only after the walk, so the order of the words does not matter:
    // "--json --watch" and "--watch --json" fail alike.
    if (request.watch && request.json)
        return ArgumentError{"list --watch draws a table and cannot print JSON"};
    if (request.host && request.watch) return ArgumentError{"list --host cannot --watch"};
    if (request.host && request.containers)
        return ArgumentError{"list --host lists servers, not containers"};
    return request;
}

Request parseStop(const std::vector<std::string>& arguments, std::size_t from) {
    StopRequest request;
    // Kept as text until the walk is over, because --pid may follow the numbers and decides which
    // range applies. "stop 70000 --pid" names a process, while "stop 70000" is refused as a port.
    std::vector<std::string> numbers;
    for (auto i = from; i < arguments.size(); ++i) {
        const auto& a = arguments[i];
        if (auto host = parseHost(arguments, i)) {
            if (const auto* error = std::get_if<ArgumentError>(&*host)) return *error;
            request.host = std::get<std::string>(*host);
        } else if (a == "--force")
            request.force = true;
        else if (a == "--pid")
            request.byPID = true;
        else if (a.starts_with("-") && a.size() > 1)
            return ArgumentError{"unknown option for stop: " + a};
        else
            numbers.push_back(a);
    }
    if (request.host && request.byPID)
        return ArgumentError{"stop --host stops by port, not by process id"};
    if (numbers.empty())
        return ArgumentError{request.byPID ? "stop --pid needs at least one process id"
                                           : "stop needs at least one port"};
    // One bad number refuses the whole request, so a mistyped port does not leave the others
    // stopped. Unlike in parseList, a repeated number stays in the request.
    for (const auto& text : numbers) {
        long value = 0;
        const bool ok = parseNumber(text, value);
        // A pid_t is an int on Linux, so a larger long would not survive the conversion. 0 is
        // refused too, since kill(2) takes it as the caller's whole process group.
        if (request.byPID && (!ok || value < 1 || value > INT_MAX))
            return ArgumentError{"not a process id: " + text};
        if (!request.byPID && (!ok || value < 1 || value > 65535))
            return ArgumentError{"not a port (1 to 65535): " + text};
        request.numbers.push_back(value);
    }
    return request;
}

// What open, url, qr and forward are given: one port and, for url only, --network, for open
// and forward --host.
struct PortArguments {
    std::uint16_t port = 0;
    bool network = false;
    std::optional<std::string> host;
};

// command is used for the messages only. takesNetwork and takesHost say which options exist for
// it; one that is not taken falls through to the unknown option error, as in "qr --network 3000".
std::variant<PortArguments, ArgumentError> parsePort(const std::vector<std::string>& arguments,
                                                     const std::string& command, bool takesNetwork,
                                                     bool takesHost = false) {
    PortArguments parsed;
    std::vector<std::string> ports;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const auto& a = arguments[i];
        // Without takesHost, parseHost is not even called, so i stays put and --host is reported
        // as unknown instead of being half read.
        if (auto host = takesHost ? parseHost(arguments, i) : std::nullopt) {
            if (const auto* error = std::get_if<ArgumentError>(&*host)) return *error;
            parsed.host = std::get<std::string>(*host);
        } else if (takesNetwork && a == "--network")
            parsed.network = true;
        else if (a.starts_with("-") && a.size() > 1)
            return ArgumentError{"unknown option for " + command + ": " + a};
        else
            ports.push_back(a);
    }
    if (ports.empty()) return ArgumentError{command + " needs a port"};
    // Comes before the number is parsed, so "open 3000 abc" is told about the count, not about
    // abc. Repeating the same port is refused as well.
    if (ports.size() > 1) return ArgumentError{command + " takes one port, not also " + ports[1]};
    long value = 0;
    if (!parseNumber(ports.front(), value) || value < 1 || value > 65535)
        return ArgumentError{"not a port (1 to 65535): " + ports.front()};
    parsed.port = static_cast<std::uint16_t>(value);
    return parsed;
}

// The host stays optional here, unlike for forward: without one, the request means a port on this
// computer.
Request parseOpen(const std::vector<std::string>& arguments) {
    const auto parsed = parsePort(arguments, "open", false, true);
    if (const auto* error = std::get_if<ArgumentError>(&parsed)) return *error;
    const auto& port = std::get<PortArguments>(parsed);
    return OpenRequest{port.port, port.host};
}

Request parseForward(const std::vector<std::string>& arguments) {
    const auto parsed = parsePort(arguments, "forward", false, true);
    if (const auto* error = std::get_if<ArgumentError>(&parsed)) return *error;
    const auto& port = std::get<PortArguments>(parsed);
    // ForwardRequest holds its host as a plain string, so a missing one must be caught before the
    // dereference below. parsePort cannot demand it, because open shares the same flag and does
    // without. Port errors come first: "forward" alone is told that it needs a port.
    if (!port.host) return ArgumentError{"forward needs --host and a remote machine"};
    return ForwardRequest{port.port, *port.host};
}

Request parseUrl(const std::vector<std::string>& arguments) {
    const auto parsed = parsePort(arguments, "url", true);
    if (const auto* error = std::get_if<ArgumentError>(&parsed)) return *error;
    const auto& port = std::get<PortArguments>(parsed);
    return UrlRequest{port.port, port.network};
}

Request parseQr(const std::vector<std::string>& arguments) {
    const auto parsed = parsePort(arguments, "qr", false);
    if (const auto* error = std::get_if<ArgumentError>(&parsed)) return *error;
    return QrRequest{std::get<PortArguments>(parsed).port};
}

} // namespace

Request parseArguments(const std::vector<std::string>& arguments) {
    // Looks through all the words before anything else is parsed, so "stop 3000 --help" stops
    // nothing and a mistake elsewhere does not hide the help. When both help and version are asked
    // for, the first one wins.
    for (const auto& a : arguments) {
        if (a == "--help" || a == "-h") return HelpRequest{};
        if (a == "--version") return VersionRequest{};
    }
    // Has to come before front(), which is undefined on an empty vector.
    if (arguments.empty()) return ListRequest{};
    const auto& command = arguments.front();
    if (command == "list") return parseList(arguments, 1);
    if (command == "stop") return parseStop(arguments, 1);
    if (command == "open") return parseOpen(arguments);
    if (command == "forward") return parseForward(arguments);
    if (command == "url") return parseUrl(arguments);
    if (command == "qr") return parseQr(arguments);
    if (command == "help") return HelpRequest{};
    // Options without a command belong to list, so parsing starts at 0 to include this first word:
    // "--json 3000" is read like "list --json 3000".
    if (command.starts_with("-")) return parseList(arguments, 0);
    return ArgumentError{"unknown command: " + command};
}

} // namespace tarnwick::cli
