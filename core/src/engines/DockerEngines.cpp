#include "engines/ContainerListReader.h"
#include "engines/EngineVersionReader.h"
#include "engines/UnixConnection.h"
#include "io/FileRead.h"
#include "io/ProcDirectory.h"
#include "tarnwick/NeverDestroyed.h"
#include "tarnwick/engines/DockerClient.h"
#include "tarnwick/scan/ProcRoot.h"
#include "tarnwick/scan/ProcessReader.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnwick::DockerClient {

namespace {

std::string resolved(const std::string& path) {
    char buffer[PATH_MAX];
    return ::realpath(path.c_str(), buffer) ? std::string(buffer) : path;
}

struct Peer {
    pid_t pid = 0;
    uid_t uid = 0;
};

// How long a connection to learn who serves a socket may take: the engine has just answered, so
// one that takes none now has stopped accepting, and would keep a blocking connect forever.
constexpr std::chrono::milliseconds peerDeadline{500};

// The credentials the listening end of a Unix socket was created with.
std::optional<Peer> peerOf(const std::string& socket, const Cancellation* cancellation = nullptr) {
    const auto connection =
        UnixConnection::open(socket, UnixConnection::Clock::now() + peerDeadline, cancellation);
    if (!connection) return std::nullopt;
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(connection->fd(), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        credentials.pid <= 0)
        return std::nullopt;
    return Peer{credentials.pid, credentials.uid};
}

// /proc/PID/comm: the process name, newline-terminated; readable for any user's process.
std::optional<std::string> commOf(pid_t pid, const ProcRoot& root) {
    auto comm = FileRead::contents(root.fd(), ProcRoot::relative(pid, "comm").c_str(), 64);
    if (comm && !comm->empty() && comm->back() == '\n') comm->pop_back();
    return comm;
}

// The engine's daemon among the processes of uid, for a socket a service manager holds: dockerd,
// or podman running its API service.
std::optional<pid_t> daemonOf(uid_t uid, std::string_view engineName, const ProcRoot& root) {
    const bool podman = engineName == "Podman";
    ProcDirectory proc(root.fd(), ".");
    for (auto name = proc.next(); !name.empty(); name = proc.next()) {
        if (!ProcDirectory::isNumber(name)) continue;
        pid_t pid = 0;
        std::from_chars(name.data(), name.data() + name.size(), pid);
        const std::string entry(name);
        struct stat info {};
        if (::fstatat(root.fd(), entry.c_str(), &info, 0) != 0 || info.st_uid != uid) continue;
        const auto comm = commOf(pid, root);
        if (!comm) continue;
        if (!podman && *comm == "dockerd") return pid;
        if (podman && *comm == "podman") {
            const auto arguments = ProcessReader::arguments(pid, root);
            if (std::find(arguments.begin(), arguments.end(), "service") != arguments.end())
                return pid;
        }
    }
    return std::nullopt;
}

// What serves the socket: the peer, or, when a service manager (systemd, system or user) holds the
// socket for a socket-activated engine, the engine's daemon if it runs.
pid_t daemonBehind(const Peer& peer, std::string_view engineName, const ProcRoot& root) {
    if (commOf(peer.pid, root) == "systemd")
        if (const auto daemon = daemonOf(peer.uid, engineName, root)) return *daemon;
    return peer.pid;
}

struct KnownNames {
    std::mutex mutex;
    std::map<std::pair<std::string, pid_t>, std::string> names; // by socket and serving process
};

KnownNames& knownNames() {
    static auto& known = neverDestroyed<KnownNames>();
    return known;
}

// The engine's name from /version, asked once per socket and serving process (Podman starts its
// runtimes to answer). An engine too busy to answer stays unnamed until the next scan.
std::string nameOf(const std::string& socket, const std::optional<Peer>& peer,
                   const Cancellation* cancellation) {
    auto& known = knownNames();
    const auto key = std::pair{socket, peer ? peer->pid : 0};
    {
        std::lock_guard lock(known.mutex);
        if (const auto found = known.names.find(key); found != known.names.end())
            return found->second;
    }
    const auto version = request("GET", "/version", socket, 2, listingDeadline, cancellation);
    if (!version) return {};
    auto name = engineName(*version);
    std::lock_guard lock(known.mutex);
    if (peer) known.names[key] = name;
    return name;
}

// The name already learned for the socket and its serving process, without asking.
std::optional<std::string> knownName(const std::string& socket, const Peer& peer) {
    auto& known = knownNames();
    std::lock_guard lock(known.mutex);
    const auto found = known.names.find(std::pair{socket, peer.pid});
    if (found == known.names.end()) return std::nullopt;
    return found->second;
}

// The Docker-compatible listing of Podman gives only the first port of a published range;
// Podman's own gives each binding with its range. Its ports are added to each container's, so
// every port of a range belongs to its container. Left as they are when it does not answer.
void withWholeRanges(std::vector<Container>& containers, const std::string& socket,
                     const Cancellation* cancellation) {
    const auto reply = request("GET", "/v4.0.0/libpod/containers/json?all=true", socket,
                               listingTimeout, listingDeadline, cancellation);
    if (!reply) return;
    const auto own = parseContainers(*reply, socket);
    for (auto& container : containers) {
        const auto same = std::find_if(own.begin(), own.end(),
                                       [&](const Container& c) { return c.id == container.id; });
        if (same == own.end()) continue;
        auto& ports = container.ports;
        ports.insert(ports.end(), same->ports.begin(), same->ports.end());
        std::sort(ports.begin(), ports.end());
        ports.erase(std::unique(ports.begin(), ports.end()), ports.end());
    }
}

} // namespace

std::string engineNameOfProcess(std::string_view comm) {
    if (comm == "podman") return "Podman";
    if (comm == "dockerd") return "Docker";
    return {};
}

std::string engineName(std::string_view versionBody) {
    return EngineVersionReader::namesPodman(versionBody) ? "Podman" : "Docker";
}

std::vector<ContainerEngine> engines(const std::vector<std::string>& sockets,
                                     const Cancellation* cancellation, EngineListings* listings) {
    std::set<std::string> asked;
    std::set<std::string> taken;
    std::vector<ContainerEngine> result;
    std::vector<ContainerEngine> silent;
    const auto take = [&](ContainerEngine& engine, std::vector<Container> containers) {
        for (auto& container : containers)
            if (taken.insert(container.id).second)
                engine.containers.push_back(std::move(container));
    };
    for (const auto& path : sockets) {
        if (cancellation && cancellation->isCancelled()) break;
        const auto socket = resolved(path);
        if (!asked.insert(socket).second) continue;
        struct stat info {};
        if (::stat(socket.c_str(), &info) != 0) {
            if (listings) listings->forget(socket);
            continue;
        }
        // Every container, as the default leaves out those between states (Podman: a stop
        // waiting out its grace period); the reader keeps the ones that hold their ports.
        const auto reply = request("GET", "/containers/json?all=1", socket, listingTimeout,
                                   listingDeadline, cancellation);
        if (cancellation && cancellation->isCancelled()) break;
        // A reply cut short by the deadline does not parse: it failed as much as no reply.
        auto listed = reply ? ContainerListReader::readList(*reply, socket) : std::nullopt;
        if (!listed) {
            // A failed or late listing is not an empty one: while something still takes
            // connections on the socket, its containers are the ones last listed.
            const auto peer = peerOf(socket, cancellation);
            if (!peer) {
                if (listings) listings->forget(socket);
                continue;
            }
            ContainerEngine engine;
            engine.socket = socket;
            engine.answered = false;
            const auto last = listings ? listings->last(socket) : std::nullopt;
            engine.name = knownName(socket, *peer).value_or(last ? last->name : "");
            engine.daemon = daemonBehind(*peer, engine.name.empty() ? "Docker" : engine.name,
                                         ProcRoot::system());
            if (engine.name.empty())
                engine.name =
                    engineNameOfProcess(commOf(*engine.daemon, ProcRoot::system()).value_or(""));
            if (last) {
                auto containers = last->containers;
                for (auto& container : containers)
                    container.isCurrent = false;
                take(engine, std::move(containers));
            }
            silent.push_back(engine);
            if (!engine.containers.empty()) result.push_back(std::move(engine));
            continue;
        }
        ContainerEngine engine;
        engine.socket = socket;
        auto containers = std::move(*listed);
        if (containers.empty()) {
            if (listings) listings->forget(socket);
            continue;
        }
        const auto peer = peerOf(socket, cancellation);
        engine.name = nameOf(socket, peer, cancellation);
        if (peer)
            engine.daemon = daemonBehind(*peer, engine.name.empty() ? "Docker" : engine.name,
                                         ProcRoot::system());
        // An engine too busy to answer in time is still known by the program serving it.
        if (engine.name.empty() && engine.daemon)
            engine.name =
                engineNameOfProcess(commOf(*engine.daemon, ProcRoot::system()).value_or(""));
        if (engine.name == "Podman") withWholeRanges(containers, socket, cancellation);
        if (listings) {
            auto remembered = engine;
            remembered.containers = containers;
            listings->remember(remembered);
        }
        take(engine, std::move(containers));
        if (!engine.containers.empty()) result.push_back(std::move(engine));
    }
    if (listings && !(cancellation && cancellation->isCancelled()))
        listings->setSilent(std::move(silent));
    return result;
}

} // namespace tarnwick::DockerClient
