#include "StopCommand.h"

#include "ContainerStop.h"
#include "ListCommand.h"
#include "ServerTable.h"
#include "tarnwick/engines/DockerClient.h"
#include "tarnwick/naming/Describer.h"
#include "tarnwick/naming/HomeDirectory.h"
#include "tarnwick/scan/ListenerScanner.h"
#include "tarnwick/scan/ProcessReader.h"
#include "tarnwick/scan/ServerScanner.h"
#include "tarnwick/stop/ServerStopper.h"

#include <algorithm>
#include <ostream>
#include <unistd.h>

namespace tarnwick::cli {

namespace {

std::string describe(const Server& server) {
    return printable(server.title) + " (port " + portList(server.ports) + ", pid " +
           std::to_string(server.pid) + ")";
}

// Why nothing listed matches: a system process, another user's process, or nothing at all.
std::string nothingToStop(const StopRequest& request, long number) {
    const auto what = (request.byPID ? "process " : "port ") + std::to_string(number);
    std::vector<pid_t> pids;
    if (request.byPID) {
        pids.push_back(static_cast<pid_t>(number));
    } else {
        for (const auto& listener : ListenerScanner::scan(::getuid()))
            if (listener.port == number) pids.push_back(listener.pid);
    }
    for (const auto pid : pids) {
        const auto process = ProcessReader::read(pid);
        if (!process) continue;
        // A helper is listed as part of its engine's row, under the first helper's pid.
        if (Describer::engineOfHelper(process->executablePath, process->name))
            return what + " (" + printable(process->name) +
                   ") is a container engine's helper: Tarnwick stops its containers by their "
                   "ports, never the engine itself";
        if (Describer::kind(process->executablePath, process->name).isSystem())
            return what + " belongs to " + printable(process->name) +
                   ", a system process: Tarnwick never stops system processes";
        if (request.byPID) {
            if (process->uid != ::getuid()) return what + " is not yours";
            return what + " (" + printable(process->name) + ") listens on no TCP port";
        }
    }
    if (request.byPID) return "no " + what + " is running";
    return "nothing of yours listens on " + what;
}

// What is said of a server still running after the last look.
std::string stillRunning(const Server& server, const StopRequest& request) {
    if (request.force) return describe(server) + " is still running after SIGKILL";
    const auto again =
        request.byPID ? "--pid " + std::to_string(server.pid) : std::to_string(server.port());
    return describe(server) + " is still running; tarnwick stop --force " + again + " will kill it";
}

} // namespace

int runStop(const StopRequest& request, std::ostream& out, std::ostream& err) {
    const auto home = homeDirectory();
    const auto all = ServerScanner::scan(home, false);
    // The engines are asked only for a port that an engine holds or nothing of the user's holds.
    std::optional<std::vector<ContainerEngine>> engines;
    const auto containerOn = [&](std::uint16_t port) {
        if (!engines) {
            EngineListings listings;
            engines = DockerClient::engines(DockerClient::socketPaths(home), nullptr, &listings);
            sayWhichEnginesDidNotAnswer(listings, err);
        }
        return containerOnPort(*engines, port);
    };

    bool failed = false;
    std::vector<Server> targets;
    std::vector<ContainerStop> containers;
    for (const auto number : request.numbers) {
        std::vector<const Server*> matches;
        for (const auto& server : all)
            if (request.byPID ? server.pid == number
                              : std::find(server.ports.begin(), server.ports.end(), number) !=
                                    server.ports.end())
                matches.push_back(&server);
        const bool engineHeld =
            matches.empty() || std::any_of(matches.begin(), matches.end(), [](const Server* s) {
                return ServerScanner::isEngine(*s);
            });
        if (!request.byPID && engineHeld) {
            // A container's published port: the container stops through its engine, as its
            // row's Stop Container does; the engine's helper holding the port is left alone.
            if (auto stop = containerOn(static_cast<std::uint16_t>(number))) {
                // An engine that did not say its name is called what its row is called.
                if (stop->engine.empty()) {
                    const auto row = std::find_if(matches.begin(), matches.end(), [](auto* s) {
                        return ServerScanner::isEngine(*s);
                    });
                    stop->engine = row == matches.end() ? "its engine" : (*row)->title;
                }
                if (std::none_of(containers.begin(), containers.end(), [&](const auto& c) {
                        return c.container.id == stop->container.id;
                    }))
                    containers.push_back(std::move(*stop));
                std::erase_if(matches, [](const Server* s) { return ServerScanner::isEngine(*s); });
                continue;
            }
        }
        if (matches.empty()) {
            err << "tarnwick: " << nothingToStop(request, number) << "\n";
            failed = true;
        }
        for (const auto* server : matches)
            if (std::none_of(targets.begin(), targets.end(),
                             [&](const Server& s) { return s.pid == server->pid; }))
                targets.push_back(*server);
    }

    std::vector<FollowedStop> following;
    for (const auto& server : targets) {
        if (ServerScanner::isEngine(server)) {
            err << "tarnwick: " << describe(server) << " is a container engine: Tarnwick stops "
                << "its containers by their ports, never the engine itself\n";
            failed = true;
            continue;
        }
        if (!server.canStop()) {
            err << "tarnwick: " << describe(server) << " is an app: Tarnwick never stops apps\n";
            failed = true;
            continue;
        }
        if (ServerStopper::isSelfOrAncestor(server.pid)) {
            err << "tarnwick: " << describe(server)
                << " runs Tarnwick itself (it is one of its parent processes) and is never "
                   "stopped\n";
            failed = true;
            continue;
        }
        const bool sent =
            request.force ? ServerStopper::forceStop(server) : ServerStopper::stop(server, all);
        if (sent) {
            following.push_back({{StopFollowUp::Clock::now(),
                                  [&out, server] {
                                      if (ProcessReader::isAlive(server.pid) &&
                                          ServerStopper::isSameProcess(server))
                                          return false;
                                      out << "stopped " << describe(server) << "\n";
                                      return true;
                                  }},
                                 stillRunning(server, request)});
        } else if (!ServerStopper::isSameProcess(server)) {
            out << describe(server) << " had already exited\n";
        } else {
            err << "tarnwick: could not signal " << describe(server) << "\n";
            failed = true;
        }
    }

    if (!containers.empty() && !stopContainers(containers, out, err, following)) failed = true;
    if (!follow(following, err)) failed = true;
    if (targets.empty() && containers.empty() && !failed) failed = true;
    return failed ? 1 : 0;
}

} // namespace tarnwick::cli
