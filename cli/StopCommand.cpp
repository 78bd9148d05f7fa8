/*
 * Stops servers and containers by port or pid in three stages. Each number is first resolved,
 * against a single scan, into servers, a container or a reason on err. Each server found is then
 * checked for what must not be signalled, and signalled. Last, the containers are stopped and
 * follow gets the pending checks. A refusal or failure sets the exit status but does not keep the
 * other numbers from being handled.
 */
#include "StopCommand.h"

#include "ContainerStop.h"
#include "PortAbsence.h"
#include "ListCommand.h"
#include "ServerTable.h"
#include "tarnwick/engines/DockerClient.h"
#include "tarnwick/naming/Describer.h"
#include "tarnwick/naming/HomeDirectory.h"
#include "tarnwick/scan/ProcessReader.h"
#include "tarnwick/scan/ServerScanner.h"
#include "tarnwick/stop/ServerStopper.h"

#include <algorithm>
#include <memory>
#include <ostream>
#include <unistd.h>

namespace tarnwick::cli {

namespace {

std::string describe(const Server& server) {
    return printable(server.title) + " (port " + portList(server.ports) + ", pid " +
           std::to_string(server.pid) + ")";
}

// Why nothing listed matches: for a pid, a system process, another user's process, or none.
std::string nothingToStop(const StopRequest& request, long number) {
    if (!request.byPID) return nothingListedOn(static_cast<std::uint16_t>(number));
    const auto what = "process " + std::to_string(number);
    const auto process = ProcessReader::read(static_cast<pid_t>(number));
    if (!process) return "no " + what + " is running";
    // Kind comes before owner, so that a system process run by another user is reported as a
    // system process.
    if (auto reason = neverListed(*process, what)) return std::move(*reason);
    if (process->uid != ::getuid()) return what + " is not yours";
    return what + " (" + printable(process->name) + ") listens on no TCP port";
}

// What is said of a server still running after the last look.
std::string stillRunning(const Server& server, const StopRequest& request) {
    if (request.force) return describe(server) + " is still running after SIGKILL";
    // Follows the way the server was asked for: pid 4242 on port 3000 gives "--pid 4242" or
    // "3000".
    const auto again =
        request.byPID ? "--pid " + std::to_string(server.pid) : std::to_string(server.port());
    return describe(server) + " is still running; tarnwick stop --force " + again + " will kill it";
}

} // namespace

int runStop(const StopRequest& request, std::ostream& out, std::ostream& err) {
    const auto home = homeDirectory();
    // Must outlive matches, which points into it, and the escalate closures, which hold a
    // reference to it until follow is done.
    const auto all = ServerScanner::scan(home, false);
    // The engines are asked only for a port that an engine holds or nothing of the user's holds.
    std::optional<std::vector<ContainerEngine>> engines;
    // Asks the engines at most once: the first call fills engines, even with an empty list, and
    // later ports reuse it, so a silent engine is also reported once.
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
            if (request.byPID ? server.holds(static_cast<pid_t>(number))
                              : std::find(server.ports.begin(), server.ports.end(), number) !=
                                    server.ports.end())
                matches.push_back(&server);
        // A worker is stopped as the whole server it belongs to, as its row is.
        if (request.byPID)
            for (const auto* server : matches)
                if (server->pid != number)
                    out << "process " << number << " is a worker of " << describe(*server)
                        << ": stopping the whole server\n";
        // No match counts as engine-held too, because the process behind a published port need not
        // be in the list.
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
                // Two ports of one container make one stop: if web publishes 8080 and 8443 and
                // both are named, the second is dropped by its id.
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
        // Several ports or workers of one server lead to one target, so it is signalled and
        // reported once.
        for (const auto* server : matches)
            if (std::none_of(targets.begin(), targets.end(),
                             [&](const Server& s) { return s.pid == server->pid; }))
                targets.push_back(*server);
    }

    std::vector<FollowedStop> following;
    for (const auto& server : targets) {
        // Reached with --pid, or with a port the engine holds on which no container was found.
        if (ServerScanner::isEngine(server)) {
            err << "tarnwick: " << describe(server) << " is a container engine: Tarnwick stops "
                << "its containers by their ports, never the engine itself\n";
            failed = true;
            continue;
        }
        // Must come before any signal: kill takes pid 0 as the caller's own process group and -1
        // as every process it may signal.
        if (server.pid <= 0) {
            err << "tarnwick: no process that can be read holds port " << portList(server.ports)
                << " (a program with a file capability, or one that changed its user, hides its "
                   "descriptors): it cannot be stopped from here\n";
            failed = true;
            continue;
        }
        if (!server.canStop()) {
            err << "tarnwick: " << describe(server) << " is an app: Tarnwick never stops apps\n";
            failed = true;
            continue;
        }
        // Ending a parent process could take this command down before it has reported anything.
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
            // What ended it is said when Ctrl+C was not enough.
            const auto terminated = std::make_shared<bool>(false);
            // The closures run after this pass of the loop, so they hold server by value and share
            // terminated through a shared_ptr. The check prints its line at the moment it first
            // finds the server no longer listening, and returns true to say that it is done.
            StopFollowUp::Pending pending{StopFollowUp::Clock::now(), [&out, server, terminated] {
                                              if (ServerStopper::isListening(server)) return false;
                                              out << "stopped " << describe(server)
                                                  << (*terminated ? " after SIGTERM" : "") << "\n";
                                              return true;
                                          }};
            if (!request.force)
                pending.escalate = [&all, server, terminated] {
                    // Assigns and returns in one step, so the check above adds "after SIGTERM"
                    // only if terminate reported success.
                    return *terminated = ServerStopper::terminate(server, all);
                };
            following.push_back({std::move(pending), stillRunning(server, request)});
        } else if (!ServerStopper::isSameProcess(server)) {
            // A process that is gone, or whose pid now belongs to another, is already in the state
            // asked for, so this is not a failure.
            out << describe(server) << " had already exited\n";
        } else {
            err << "tarnwick: could not signal " << describe(server) << "\n";
            failed = true;
        }
    }

    if (!containers.empty() && !stopContainers(containers, out, err, following)) failed = true;
    // Runs even when a container could not be stopped, since the servers signalled above still
    // have to be followed.
    if (!follow(following, err)) failed = true;
    if (targets.empty() && containers.empty() && !failed) failed = true;
    return failed ? 1 : 0;
}

} // namespace tarnwick::cli
