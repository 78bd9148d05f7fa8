#include "tarnwick/remote/RemoteMachine.h"

#include "remote/ForwardRecord.h"
#include "remote/SshProcess.h"
#include "tarnwick/naming/Utf8.h"
#include "tarnwick/remote/RemoteServerList.h"
#include "tarnwick/remote/SshDestination.h"
#include "tarnwick/scan/ListenerScanner.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnwick {

namespace {

// ssh makes the socket under a temporary name (the path, '.', 16 characters) and renames it; a
// Unix socket's path holds at most 107 bytes, and %C is 40.
constexpr std::size_t longestControlDirectory = 107 - 1 - 40 - 1 - 16;

// One line for the user from text that came from ssh or the remote: valid UTF-8, no control
// characters (a terminal's escape sequences), not endless.
std::string oneLine(std::string_view text) {
    auto line = Utf8::repair(text.substr(0, 400));
    for (auto& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    return line;
}

std::string seconds(std::chrono::milliseconds duration) {
    const auto tenths = (duration.count() + 50) / 100;
    return tenths % 10 == 0
               ? std::to_string(tenths / 10) + " s"
               : std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " s";
}

// Makes the folder and its missing parents, for this user only; why not when it cannot.
std::optional<std::string> makePrivateDirectory(const std::string& path) {
    if (path.empty() || path.front() != '/') return "the connection folder is not an absolute path";
    for (auto slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const auto part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return "cannot make " + part + ": " + std::strerror(errno);
        if (slash == std::string::npos) break;
    }
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return path + " is not a folder";
    // Another user's folder could hand us their socket: a connection that is not ours.
    if (info.st_uid != ::getuid()) return path + " belongs to another user";
    if ((info.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0)
        return "cannot make " + path + " private: " + std::strerror(errno);
    return std::nullopt;
}

// Whether nothing listens on port on this loopback address (an address that does not exist
// here counts as free).
bool isFree(int family, std::uint16_t port) {
    const int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return family == AF_INET6;
    // As ssh binds its listener: a port left in TIME_WAIT is free to it.
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    int result = 0;
    if (family == AF_INET) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        result = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    } else {
        ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
        sockaddr_in6 address{};
        address.sin6_family = AF_INET6;
        address.sin6_addr = in6addr_loopback;
        address.sin6_port = htons(port);
        result = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    const int error = errno;
    ::close(fd);
    return result == 0 || (family == AF_INET6 && error == EADDRNOTAVAIL);
}

// The browser opens http://localhost:PORT and may try ::1 first: a port is free only when no
// other server of this computer answers there on either loopback address.
bool isFreeHere(std::uint16_t port) {
    return isFree(AF_INET, port) && isFree(AF_INET6, port);
}

// A port the kernel picks as free on 127.0.0.1 that is also free on ::1; 0 when none.
std::uint16_t anyFreePort() {
    for (int attempt = 0; attempt < 20; ++attempt) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return 0;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
        ::close(fd);
        if (!ok) return 0;
        const auto port = ntohs(address.sin_port);
        if (isFreeHere(port)) return port;
    }
    return 0;
}

// "Master running (pid=1234)", what `ssh -O check` says.
std::optional<pid_t> masterPid(const SshProcess& check) {
    if (check.end != SshProcess::End::Exited || check.status != 0) return std::nullopt;
    const auto at = check.errors.find("pid=");
    if (at == std::string::npos) return std::nullopt;
    const long pid = std::strtol(check.errors.c_str() + at + 4, nullptr, 10);
    if (pid <= 0) return std::nullopt;
    return static_cast<pid_t>(pid);
}

// The socket's path as an ssh option: quoted, as ssh splits an option's value at spaces, and
// with '%' doubled, as ssh expands %-tokens in it; %C is the hash of the local host name, the
// destination's host, port and user.
std::string controlPath(const std::string& directory) {
    std::string path = "\"";
    for (const char c : directory)
        path += c == '%' ? std::string("%%") : std::string(1, c);
    return path + "/%C\"";
}

// There, "localhost": sshd tries each of its addresses, so a server listening only on ::1 (what
// Node makes of "localhost") is reached as well as one on 127.0.0.1; here, 127.0.0.1 only.
std::string forwardSpecification(std::uint16_t local, std::uint16_t remote) {
    return "127.0.0.1:" + std::to_string(local) + ":localhost:" + std::to_string(remote);
}

} // namespace

// Why a run failed, as the listing's state and one line, or nothing when the remote tarnwick ran
// (whatever its exit status).
struct RemoteMachine::Failure {
    RemoteListing::State state;
    std::string problem;
};

RemoteMachine::RemoteMachine(std::string destination, Options options)
    : destination_(std::move(destination)), options_(std::move(options)) {
    if (options_.controlDirectory.empty()) options_.controlDirectory = defaultControlDirectory();
    if (options_.ssh.empty()) options_.ssh = {"ssh"};
}

std::string RemoteMachine::defaultControlDirectory() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && std::strlen(runtime) + 13 <= longestControlDirectory)
        return std::string(runtime) + "/tarnwick/ssh";
    return "/tmp/tarnwick-" + std::to_string(::getuid()) + "/ssh";
}

std::optional<std::string> RemoteMachine::prepare() const {
    if (const auto problem = SshDestination::problem(destination_)) return *problem;
    if (options_.controlDirectory.size() > longestControlDirectory)
        return "the connection folder's path is too long for a socket: " +
               options_.controlDirectory;
    // What ssh's option syntax cannot carry inside quotes.
    if (std::any_of(options_.controlDirectory.begin(), options_.controlDirectory.end(), [](char c) {
            return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
        }))
        return "the connection folder's path holds a quote, a backslash or a control character";
    return makePrivateDirectory(options_.controlDirectory);
}

std::vector<std::string> RemoteMachine::sshArguments(Use use) const {
    auto arguments = options_.ssh;
    const auto deadlineSeconds =
        std::max<long long>(1, (options_.deadline.count() * 3 / 4 + 999) / 1000);
    for (const std::string& option : {
             // Never a prompt: keys and the agent only; an unknown host key fails as the
             // user's StrictHostKeyChecking says, without asking.
             std::string("BatchMode=yes"),
             // One connection per machine, shared by every call: a refresh costs one round
             // trip. It stays 10 minutes after its last use (the panel refreshes only while
             // open; a forward in use keeps it), so opening the panel again finds it ready,
             // and a machine no longer looked at does not keep a login open for long.
             std::string("ControlMaster=auto"),
             "ControlPath=" + controlPath(options_.controlDirectory),
             std::string("ControlPersist=10m"),
             "ConnectTimeout=" + std::to_string(deadlineSeconds),
             // A machine that vanished (suspended, off the network) ends the shared
             // connection within half a minute instead of leaving every later call to wait
             // for it.
             std::string("ServerAliveInterval=10"),
             std::string("ServerAliveCountMax=3"),
         }) {
        arguments.push_back("-o");
        arguments.push_back(option);
    }
    if (use == Use::Command) {
        // The command is Tarnwick's own: no RemoteCommand of the config, no terminal, and the
        // config's forwards are left to the user's own sessions (they would take its ports).
        for (const char* option : {"RemoteCommand=none", "ClearAllForwardings=yes"}) {
            arguments.push_back("-o");
            arguments.push_back(option);
        }
        arguments.push_back("-T");
    }
    return arguments;
}

SshProcess RemoteMachine::run(Use use, const std::vector<std::string>& before,
                              const std::vector<std::string>& after, Until until) const {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
        SshProcess late;
        late.end = SshProcess::End::TimedOut;
        return late;
    }
    auto arguments = sshArguments(use);
    arguments.insert(arguments.end(), before.begin(), before.end());
    arguments.push_back("--");
    arguments.push_back(destination_);
    arguments.insert(arguments.end(), after.begin(), after.end());
    return SshProcess::run(arguments, left, options_.cancellation, RemoteServerList::maximumBytes);
}

std::optional<RemoteMachine::Failure> RemoteMachine::failure(const SshProcess& run) const {
    using State = RemoteListing::State;
    switch (run.end) {
    case SshProcess::End::NotStarted:
        return Failure{State::Unreachable, oneLine(run.error)};
    case SshProcess::End::TimedOut:
        return Failure{State::Unreachable,
                       destination_ + " did not answer within " + seconds(options_.deadline)};
    case SshProcess::End::Cancelled:
        return Failure{State::Unreachable, "cancelled"};
    case SshProcess::End::TooLong:
        return Failure{State::BadReply, destination_ + " replied with more than " +
                                            std::to_string(RemoteServerList::maximumBytes >> 20) +
                                            " MiB"};
    case SshProcess::End::Signalled:
        return Failure{State::Unreachable, "ssh to " + destination_ + " ended by a signal"};
    case SshProcess::End::Exited:
        break;
    }
    // ssh's own failures (cannot connect, authenticate, verify the host key) are 255.
    if (run.status == 255) {
        const auto line = run.lastErrorLine();
        return Failure{State::Unreachable,
                       line.empty() ? "ssh could not reach " + destination_ : oneLine(line)};
    }
    // The remote shell's "command not found".
    if (run.status == 127)
        return Failure{State::NoTarnwick,
                       "Tarnwick is not installed on " + destination_ +
                           ": install it there (its package puts tarnwick in /usr/bin)"};
    return std::nullopt;
}

RemoteListing RemoteMachine::list(const RemoteListing& previous) const {
    RemoteListing listing;
    listing.host = destination_;
    auto failed = [&](RemoteListing::State state, std::string problem) {
        listing.servers = previous.servers;
        listing.listedAt = previous.listedAt;
        listing.state = state;
        listing.problem = std::move(problem);
        return listing;
    };
    if (const auto problem = prepare()) return failed(RemoteListing::State::Unreachable, *problem);
    const auto reply = run(Use::Command, {}, {"tarnwick", "list", "--all", "--json"}, callEnd());
    if (const auto failure = this->failure(reply)) return failed(failure->state, failure->problem);
    if (reply.status != 0) {
        const auto line = reply.lastErrorLine();
        return failed(RemoteListing::State::BadReply,
                      "tarnwick on " + destination_ + " failed (exit status " +
                          std::to_string(reply.status) + ")" +
                          (line.empty() ? "" : ": " + oneLine(line)));
    }
    auto servers = RemoteServerList::read(reply.output);
    if (!servers)
        return failed(RemoteListing::State::BadReply,
                      "tarnwick on " + destination_ + " did not reply with a list of servers");
    listing.servers = std::move(*servers);
    listing.listedAt =
        std::chrono::time_point_cast<Timestamp::duration>(std::chrono::system_clock::now());
    return listing;
}

RemoteMachine::StopResult RemoteMachine::stop(std::uint16_t port, bool force) const {
    StopResult result;
    if (port == 0) {
        result.status = 2;
        result.message = "not a port: 0";
        return result;
    }
    if (const auto problem = prepare()) {
        result.state = RemoteListing::State::Unreachable;
        result.message = *problem;
        return result;
    }
    std::vector<std::string> command{"tarnwick", "stop"};
    if (force) command.push_back("--force");
    command.push_back(std::to_string(port));
    const auto reply = run(Use::Command, {}, command, callEnd());
    if (const auto failure = this->failure(reply)) {
        result.state = failure->state;
        result.status = reply.end == SshProcess::End::Exited ? reply.status : 255;
        result.message = failure->problem;
        return result;
    }
    result.status = reply.status;
    // Its report, and what it said on standard error (nothing on that port, still running).
    std::string message;
    for (const auto* text : {&reply.output, &reply.errors}) {
        std::string_view rest = *text;
        while (!rest.empty()) {
            const auto end = std::min(rest.find('\n'), rest.size());
            const auto line = oneLine(rest.substr(0, end));
            if (!line.empty() && line.find_first_not_of(' ') != std::string::npos)
                message += (message.empty() ? "" : "\n") + line;
            rest.remove_prefix(std::min(end + 1, rest.size()));
        }
    }
    result.message = std::move(message);
    return result;
}

std::optional<pid_t> RemoteMachine::master(Until until) const {
    return masterPid(run(Use::Control, {"-O", "check"}, {}, until));
}

std::variant<pid_t, std::string> RemoteMachine::startMaster(Until until) const {
    if (const auto pid = master(until)) return *pid;
    // With ControlPersist and no command, ssh connects, logs in and leaves the shared
    // connection running in the background.
    const auto started = run(Use::Command, {"-N"}, {}, until);
    if (const auto failure = this->failure(started)) return failure->problem;
    if (const auto pid = master(until)) return *pid;
    const auto line = started.lastErrorLine();
    return "could not start the shared connection to " + destination_ +
           (line.empty() ? "" : ": " + oneLine(line));
}

ForwardRecord RemoteMachine::record() const {
    return ForwardRecord(options_.controlDirectory, destination_);
}

std::vector<RemoteMachine::Forward> RemoteMachine::forwardsOf(pid_t master) const {
    // Only what the shared connection still listens on: a record outlives a connection that
    // ended (ControlPersist ran out, the machine went away).
    std::vector<std::uint16_t> listening;
    for (const auto& listener : ListenerScanner::listeners(master))
        if (!listener.address.isReachableFromNetwork()) listening.push_back(listener.port);
    std::vector<Forward> forwards;
    for (const auto& entry : record().read())
        if (entry.master == master && std::find(listening.begin(), listening.end(),
                                                entry.forward.localPort) != listening.end())
            forwards.push_back(entry.forward);
    return forwards;
}

std::variant<RemoteMachine::Forward, std::string>
RemoteMachine::forward(std::uint16_t remotePort) const {
    if (remotePort == 0) return std::string("not a port: 0");
    if (const auto problem = prepare()) return *problem;
    const auto until = callEnd();
    const auto started = startMaster(until);
    if (const auto* problem = std::get_if<std::string>(&started)) return *problem;
    const auto pid = std::get<pid_t>(started);
    auto current = forwardsOf(pid);
    for (const auto& f : current)
        if (f.remotePort == remotePort) return f;

    std::string lastProblem;
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Another program may take the port between the look and ssh's bind: then another.
        const std::uint16_t local =
            attempt == 0 && isFreeHere(remotePort) ? remotePort : anyFreePort();
        if (local == 0) return std::string("no free port on 127.0.0.1 for the forward");
        const auto reply =
            run(Use::Control, {"-O", "forward", "-L", forwardSpecification(local, remotePort)}, {},
                until);
        if (const auto failure = this->failure(reply)) {
            if (reply.end != SshProcess::End::Exited) return failure->problem;
            lastProblem = failure->problem;
            continue;
        }
        if (reply.status != 0) {
            lastProblem = oneLine(reply.lastErrorLine());
            continue;
        }
        const Forward made{local, remotePort};
        current.push_back(made);
        record().write(pid, current);
        return made;
    }
    return "could not forward port " + std::to_string(remotePort) + " of " + destination_ +
           (lastProblem.empty() ? "" : ": " + lastProblem);
}

bool RemoteMachine::endForward(const Forward& forward) const {
    if (forward.localPort == 0 || forward.remotePort == 0 || prepare()) return false;
    const auto until = callEnd();
    const auto pid = master(until);
    if (!pid) return false;
    auto current = forwardsOf(*pid);
    const auto known = std::find(current.begin(), current.end(), forward);
    if (known == current.end()) return false;
    const auto reply =
        run(Use::Control,
            {"-O", "cancel", "-L", forwardSpecification(forward.localPort, forward.remotePort)}, {},
            until);
    // ssh -O cancel exits 0 even when the connection refused; it says so on standard error.
    if (reply.end != SshProcess::End::Exited || reply.status != 0 ||
        reply.errors.find("failed") != std::string::npos)
        return false;
    current.erase(known);
    record().write(*pid, current);
    return true;
}

std::vector<RemoteMachine::Forward> RemoteMachine::forwards() const {
    if (prepare()) return {};
    const auto pid = master(callEnd());
    return pid ? forwardsOf(*pid) : std::vector<Forward>{};
}

void RemoteMachine::disconnect() const {
    if (prepare()) return;
    const auto until = callEnd();
    if (master(until)) run(Use::Control, {"-O", "exit"}, {}, until);
    record().remove();
}

} // namespace tarnwick
