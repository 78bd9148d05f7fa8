#pragma once

#include "tarnwick/naming/AppContext.h"
#include "tarnwick/records/Container.h"
#include "tarnwick/records/ServerKind.h"
#include "tarnwick/records/Timestamp.h"
#include "tarnwick/scan/Listener.h"
#include "tarnwick/scan/ProcessSnapshot.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tarnwick {

using FileExists = std::function<bool(const std::string&)>;

// One local server as the panel shows it.
struct Server {
    static constexpr std::uint16_t dynamicPorts = 49152;

    pid_t pid = 0;
    pid_t groupID = 0;
    std::vector<std::uint16_t> ports; // distinct, ascending, never empty
    bool isReachableFromNetwork = false;
    std::string title;
    std::optional<std::string> command;     // present only when title is a project name
    std::optional<std::string> projectPath; // project directory, or an app's bundle
    ServerKind kind;
    std::optional<Timestamp> startDate;
    std::vector<Container> containers; // filled by ServerScanner::attach
    // The other processes holding its listening sockets (a pre-fork server's workers, a
    // reloader's child), ascending; the server's own process is their ancestor.
    std::vector<pid_t> workers;
    // Its ports are another program's private channels (a notebook's kernel): never opened in a
    // browser, and listed only with every app.
    bool isHelper = false;
    // No readable descriptor showed this process holding its sockets: it was inferred from the
    // sockets' owner. pid 0 when no process could be found at all.
    bool isHolderInferred = false;

    // The single place where a process and its listeners become a server; apps tells which
    // desktop application the process may belong to.
    static Server make(const ProcessSnapshot& process, const std::vector<Listener>& listeners,
                       const std::string& home, const FileExists& fileExists,
                       const AppContext& apps = {});
    static Server make(const ProcessSnapshot& process, const std::vector<Listener>& listeners,
                       const std::string& home);

    std::uint16_t port() const { return ports.empty() ? 0 : ports.front(); }
    std::vector<std::uint16_t> ownPorts() const;
    bool isWeb() const { return !kind.isDatabase() && !isHelper; }
    bool isApp() const { return kind.app() != nullptr; }
    bool canStop() const { return pid > 0 && (kind.isServer() || kind.isDatabase()); }
    // Whether pid is this server's process or one of its workers.
    bool holds(pid_t process) const;
    // A private helper, or every port in the dynamic range and not an engine's row with
    // containers.
    bool isBackground() const;

    // The server as shown with hiddenPorts hidden; absent when no port remains.
    std::optional<Server> hiding(const std::set<std::uint16_t>& hiddenPorts) const;

    // "http://host:port"; an absent port means the main port. The host is used as given.
    std::string url(std::optional<std::uint16_t> port, const std::string& host) const;
    // "host:port", likewise.
    std::string address(std::optional<std::uint16_t> port, const std::string& host) const;

    bool operator==(const Server&) const = default;
};

} // namespace tarnwick
