/*
 * Builds one Server record from a process snapshot and the listeners given with it. Ports and
 * network reach are gathered first, then the title is chosen: an app's own name, else the
 * project's name with the command kept beside it, else the command alone. The shorter overload
 * takes the same path with Describer::fileExists as its file lookup.
 */
#include "tarnwick/naming/Describer.h"
#include "tarnwick/naming/HomeDirectory.h"
#include "tarnwick/records/Server.h"

#include <algorithm>

namespace tarnwick {

Server Server::make(const ProcessSnapshot& process, const std::vector<Listener>& listeners,
                    const std::string& home, const FileExists& fileExists, const AppContext& apps) {
    Server server;
    server.pid = process.pid;
    server.groupID = process.groupID;
    server.startDate = process.startDate;
    server.kind = Describer::kind(process, apps);
    for (const auto& listener : listeners) {
        server.ports.push_back(listener.port);
        // One listener reachable from the network is enough to mark the whole server.
        server.isReachableFromNetwork |= listener.address.isReachableFromNetwork();
    }
    std::sort(server.ports.begin(), server.ports.end());
    server.ports.erase(std::unique(server.ports.begin(), server.ports.end()), server.ports.end());

    if (const auto* app = server.kind.app()) {
        server.title = app->name;
        server.projectPath = app->bundlePath;
        // An app ends here, so command and isHelper keep their defaults.
        return server;
    }
    auto label = Describer::command(process.arguments, process.executablePath);
    // A process caught between exec and its new arguments, or one that just exited, can read
    // with neither arguments nor a path: its name stands in, and no empty command is shown.
    if (label.empty()) label = process.name;
    // Judged before the label is moved into command or title below.
    server.isHelper = Describer::isPrivateHelper(label);
    if (auto project = Describer::project(Describer::candidateDirectories(process), home,
                                          fileExists, resolvedPath(home))) {
        server.title = std::move(project->name);
        if (!label.empty()) server.command = std::move(label);
        server.projectPath = std::move(project->path);
    } else {
        server.title = std::move(label);
    }
    return server;
}

Server Server::make(const ProcessSnapshot& process, const std::vector<Listener>& listeners,
                    const std::string& home) {
    return make(process, listeners, home, Describer::fileExists);
}

} // namespace tarnwick
