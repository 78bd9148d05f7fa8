#pragma once

#include "model/Desktop.h"
#include "tarnwick/records/Container.h"
#include "tarnwick/records/Server.h"
#include "tarnwick/records/Timestamp.h"
#include "tarnwick/remote/RemoteListing.h"
#include "tarnwick/remote/RemoteMachine.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <variant>
#include <vector>

namespace tarnwick {

// Everything the store reaches outside itself, so tests can stand in for any of it.
struct PortStoreServices {
    std::function<std::string()> home;
    std::function<std::vector<Server>(const std::string& home, bool containers)> scan;
    std::function<std::optional<std::string>()> networkAddress;
    std::function<Timestamp()> now;
    std::function<bool(const Server&, const std::vector<Server>&)> stop;
    std::function<bool(const Server&)> forceStop;
    std::function<bool(pid_t)> isAlive;
    // The next step when a stop was not enough (SIGTERM after Ctrl+C).
    std::function<bool(const Server&, const std::vector<Server>&)> terminate;
    // Whether a server being stopped still listens.
    std::function<bool(const Server&)> isRunning;
    // This program's own process and its ancestors are never signalled.
    std::function<bool(pid_t)> isSelfOrAncestor;
    std::function<bool(const Container&)> stopContainer;
    std::function<bool(const Container&)> restartContainer;
    Desktop desktop;
    // Ends the engine exchanges in flight at once and refuses new ones: the store is going.
    std::function<void()> abandon;
    // How long a scan may run before the store gives up on it and scans again on a fresh
    // worker: a scan stuck in a call that never returns must not freeze the list.
    std::chrono::milliseconds scanLimit{10000};
    // Whether a path is a socket: an engine's row stays while its socket does, whichever daemon
    // serves it now.
    std::function<bool(const std::string&)> isSocket = [](const std::string& path) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
    };

    // Remote machines, each reached through the user's own ssh over one shared connection. Each
    // call blocks for at most its own deadline; the store makes them off the main thread. Absent
    // ones leave remote machines out.
    struct Remote {
        // The host's servers; previous is its last listing, kept when this one fails.
        std::function<RemoteListing(const std::string& host, const RemoteListing& previous)> list;
        std::function<std::variant<RemoteMachine::Forward, std::string>(const std::string& host,
                                                                        std::uint16_t port)>
            forward;
        std::function<bool(const std::string& host, const RemoteMachine::Forward&)> endForward;
        std::function<RemoteMachine::StopResult(const std::string& host, std::uint16_t port,
                                                bool force)>
            stop;
        // Ends the host's shared connection and every forward through it.
        std::function<void(const std::string& host)> disconnect;
        // How long a listing may take before its host shows as unreachable; the answer, when it
        // comes, still counts.
        std::chrono::milliseconds limit{10000};
    };
    Remote remote{};

    // The real scanner, stopper, engine client, clock and desktop.
    static PortStoreServices system();
};

} // namespace tarnwick
