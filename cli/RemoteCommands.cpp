#include "RemoteCommands.h"

#include "Browser.h"
#include "PortTarget.h"
#include "ServerJson.h"
#include "ServerTable.h"
#include "ServersOnPorts.h"
#include "tarnwick/records/Visibility.h"
#include "tarnwick/remote/RemoteMachine.h"

#include <algorithm>
#include <chrono>
#include <ostream>

namespace tarnwick::cli {

namespace {

// The remote `tarnwick stop` follows a server for up to about 7 s; the others answer at once.
constexpr std::chrono::seconds listDeadline{15};
constexpr std::chrono::seconds stopDeadline{30};

RemoteMachine machine(const std::string& host, std::chrono::milliseconds deadline) {
    RemoteMachine::Options options;
    options.deadline = deadline;
    return RemoteMachine(host, options);
}

// The remote list, or absent after saying on err why there is none.
std::optional<std::vector<Server>> remoteServers(const RemoteMachine& remote, std::ostream& err) {
    auto listing = remote.list();
    if (!listing.isCurrent()) {
        err << "tarnwick: " << printable(listing.problem) << "\n";
        return std::nullopt;
    }
    return std::move(listing.servers);
}

// What is on port there, or absent after saying on err that nothing is.
std::optional<PortTarget> remoteTarget(const RemoteMachine& remote, std::uint16_t port,
                                       std::ostream& err) {
    const auto servers = remoteServers(remote, err);
    if (!servers) return std::nullopt;
    auto target = PortTarget::find(*servers, port);
    if (!target)
        err << "tarnwick: nothing of yours listens on port " << port << " on "
            << printable(remote.destination()) << "\n";
    return target;
}

// The target's address through a forward: "http://localhost:LOCAL", "localhost:LOCAL" for a
// database. Absent after saying on err why there is no forward.
std::optional<std::string> forwarded(const RemoteMachine& remote, const PortTarget& target,
                                     std::ostream& err) {
    const auto made = remote.forward(target.port);
    if (const auto* problem = std::get_if<std::string>(&made)) {
        err << "tarnwick: " << printable(*problem) << "\n";
        return std::nullopt;
    }
    const auto local = std::to_string(std::get<RemoteMachine::Forward>(made).localPort);
    return target.isWeb() ? "http://localhost:" + local : "localhost:" + local;
}

} // namespace

int runRemoteList(const ListRequest& request, std::ostream& out, std::ostream& err) {
    const auto remote = machine(*request.host, listDeadline);
    auto servers = remoteServers(remote, err);
    if (!servers) return 1;
    // As list shows this computer's: a port named shows what holds it, whatever the panel
    // hides; otherwise background servers and ordinary apps only with --all. What this
    // computer's panel hides is about its own ports, not the remote's.
    if (!request.ports.empty())
        servers = serversOnPorts(*servers, request.ports);
    else if (!request.all)
        servers = visible(*servers, {}, {}, false);
    if (request.json) {
        // Also when nothing is on the ports named: still an array for whoever reads it.
        auto array = nlohmann::ordered_json::array();
        for (const auto& server : *servers)
            array.push_back(serverJson(server));
        out << array.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
    }
    if (!request.ports.empty() && servers->empty()) {
        err << "tarnwick: nothing of yours listens on "
            << (request.ports.size() == 1 ? "port " + std::to_string(request.ports.front())
                                          : "any of those ports")
            << " on " << printable(remote.destination()) << "\n";
        return 1;
    }
    if (request.json) return 0;
    if (servers->empty())
        out << "No servers are listening on " << printable(remote.destination()) << ".\n";
    else
        out << serverTable(*servers, std::chrono::system_clock::now());
    return 0;
}

int runRemoteStop(const StopRequest& request, std::ostream& out, std::ostream& err) {
    const auto remote = machine(*request.host, stopDeadline);
    int status = 0;
    for (const auto port : request.numbers) {
        const auto result = remote.stop(static_cast<std::uint16_t>(port), request.force);
        if (result.state != RemoteListing::State::Current) {
            err << "tarnwick: " << printable(result.message) << "\n";
            return 1;
        }
        // The remote's own report, each line saying where it comes from.
        auto& to = result.status == 0 ? out : err;
        std::string_view rest = result.message;
        while (!rest.empty()) {
            const auto end = std::min(rest.find('\n'), rest.size());
            to << printable(remote.destination()) << ": " << rest.substr(0, end) << "\n";
            rest.remove_prefix(std::min(end + 1, rest.size()));
        }
        status = std::max(status, result.status);
    }
    return status;
}

int runForward(const ForwardRequest& request, std::ostream& out, std::ostream& err) {
    const auto remote = machine(request.host, listDeadline);
    const auto target = remoteTarget(remote, request.port, err);
    if (!target) return 1;
    const auto address = forwarded(remote, *target, err);
    if (!address) return 1;
    out << *address << "\n";
    return 0;
}

int runRemoteOpen(const OpenRequest& request, std::ostream& out, std::ostream& err) {
    const auto remote = machine(*request.host, listDeadline);
    const auto target = remoteTarget(remote, request.port, err);
    if (!target) return 1;
    const auto address = forwarded(remote, *target, err);
    if (!address) return 1;
    out << *address << "\n";
    if (!target->isWeb()) return 0;
    out.flush();
    if (const auto failure = Browser::open(*address)) {
        err << "tarnwick: " << *failure << "\n";
        return 1;
    }
    return 0;
}

} // namespace tarnwick::cli
