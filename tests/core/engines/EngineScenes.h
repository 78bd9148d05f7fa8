#pragma once

#include "core/engines/EngineUser.h"

#include <functional>
#include <string>
#include <vector>

// What a user does with containers of a real engine, the same for rootful and rootless Podman
// and for whoever runs the command line: each scene starts its containers, looks through the
// command line and removes them.
namespace EngineScenes {

using Runner = std::function<EngineUser::Outcome(std::vector<std::string> arguments)>;

struct Actors {
    Runner podman;               // podman against the engine
    Runner tarnwick;             // the command line, as its user with a home leading to the engine
    Runner shell;                // bash -c TEXT, as the command line's user
    std::string tarnwickCommand; // the command line as shell words
    std::string scratch;         // a directory the command line's user may write
    // The engine script's verb on the engine's API service: "service-stop" ends it alone (its
    // containers keep running), "service-start" starts a new one on the same socket.
    std::function<EngineUser::Outcome(const std::string& verb)> service;
};

// A container on a port at or above 49152 shows under its engine in the default list, and every
// port of a published range belongs to its container: listed, its URL given, stopped by its
// middle port.
void highPortsAndRanges(const Actors& actors);

// A container whose PID 1 ignores SIGTERM, stopped with a grace period: while it stops, its port
// stays in one engine row, with the container and its state.
void stopWithGracePeriod(const Actors& actors);

// The engine's daemon replaced while the tray's store runs, as the command line's user, with the
// panel closed: the engine's row and its container stay, or return at the next refresh without
// the panel opening, and the icon never counts them out for longer than one refresh.
void daemonReplaced(const Actors& actors);

} // namespace EngineScenes
