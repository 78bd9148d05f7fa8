#pragma once

#include "EngineUser.h"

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
};

// A container on a port at or above 49152 shows under its engine in the default list, and every
// port of a published range belongs to its container: listed, its URL given, stopped by its
// middle port.
void highPortsAndRanges(const Actors& actors);

// A container whose PID 1 ignores SIGTERM, stopped with a grace period: while it stops, its port
// stays in one engine row, with the container and its state.
void stopWithGracePeriod(const Actors& actors);

} // namespace EngineScenes
