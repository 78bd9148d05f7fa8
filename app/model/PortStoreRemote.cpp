/*
 * Lists the servers of remote machines, forwards their ports to this computer and stops them.
 * Calls into services_.remote run on pool threads with copies of what they need, and their results
 * change the store's state on the main thread. A listing goes from refreshRemote through
 * listRemote to applyRemote, and a number per host tells the awaited answer from an outdated one.
 * Opening or copying an address goes through withForward, which first obtains a local port for the
 * remote one.
 */
#include "model/MainThread.h"
#include "model/PortStore.h"
#include "tarnwick/net/Addresses.h"
#include "tarnwick/records/Visibility.h"

#include <QPointer>
#include <QThreadPool>
#include <QUrl>
#include <algorithm>
#include <cstdio>

namespace tarnwick {

namespace {

// Looks at ports and not at pids, so a forward outlives a restart of its server if the port is
// served again by the next listing.
bool listsPort(const RemoteListing& listing, std::uint16_t port) {
    return std::any_of(listing.servers.begin(), listing.servers.end(), [&](const Server& s) {
        return std::find(s.ports.begin(), s.ports.end(), port) != s.ports.end();
    });
}

// An explicit port wins, then the server's first. 0 means there is none, and withForward gives up
// on it.
std::uint16_t portOf(const RemoteServer& remote, std::optional<std::uint16_t> port) {
    if (port) return *port;
    return remote.server.ports.empty() ? 0 : remote.server.ports.front();
}

} // namespace

// A pid is unique on one machine only, so the host goes in front: pid 42 on "box" gives "box", a
// newline and "42". applyRemote takes keys apart again and relies on this form.
std::string PortStore::remoteKey(const RemoteServer& remote) {
    return remote.host + "\n" + std::to_string(remote.server.pid);
}

// Brings remoteListings_ in line with the active hosts, in their order. A host listed before keeps
// its listing, and a new one starts with an empty one.
void PortStore::followRemoteHosts() {
    if (!isLive_ || !services_.remote.list) return;
    const auto hosts = prefs_.activeRemoteHosts();
    const auto& current = remoteListings_.get();
    std::vector<RemoteListing> listings;
    for (const auto& host : hosts) {
        const auto same = std::find_if(current.begin(), current.end(),
                                       [&](const RemoteListing& l) { return l.host == host; });
        listings.push_back(same != current.end() ? *same : RemoteListing{host, {}, {}, {}, {}});
    }
    // A host removed or switched off goes with its shared connection, which ends its forwards.
    std::set<std::string> gone;
    for (const auto& listing : current)
        if (std::find(hosts.begin(), hosts.end(), listing.host) == hosts.end())
            gone.insert(listing.host);
    for (const auto& host : gone) {
        // With its number forgotten, an answer still on its way is dropped by applyRemote, and a
        // pending timeout does nothing.
        remoteInFlight_.erase(host);
        if (services_.remote.disconnect)
            actionPool_->start(
                [host, disconnect = services_.remote.disconnect] { disconnect(host); });
    }
    dropForwards([&](const ForwardKey& key) { return gone.contains(key.first); }, false);
    if (listings != current) remoteListings_.set(std::move(listings));
    // With the panel closed no listing is started here, so a new host stays empty until a later
    // one.
    if (isPanelOpen_) refreshRemote();
}

void PortStore::refreshRemote() {
    if (!isLive_ || !services_.remote.list) return;
    // A host whose answer is awaited is skipped, even when noteUnreachable has marked it
    // meanwhile, so slow hosts do not pile up requests.
    for (const auto& listing : remoteListings_.get())
        if (!remoteInFlight_.contains(listing.host)) listRemote(listing.host);
}

void PortStore::listRemote(const std::string& host) {
    const auto& listings = remoteListings_.get();
    const auto previous = std::find_if(listings.begin(), listings.end(),
                                       [&](const RemoteListing& l) { return l.host == host; });
    // The host may have been removed since the caller noted it, as when a remote stop ends late.
    if (previous == listings.end()) return;
    // One counter serves all hosts and is raised for each request, so a host removed and added
    // again does not accept an answer from before.
    const auto number = ++remoteNumber_;
    remoteInFlight_[host] = number;
    QPointer<PortStore> store(this);
    remotePool_->start([store, number, previous = *previous, list = services_.remote.list] {
        auto listing = list(previous.host, previous);
        onMainThread([store, number, listing = std::move(listing)]() mutable {
            if (store) store->applyRemote(std::move(listing), number);
        });
    });
    // A host that does not answer in time says so; its answer still counts when it comes.
    QTimer::singleShot(services_.remote.limit, this,
                       [this, host, number] { noteUnreachable(host, number); });
}

// Acts only if the request this timer was set for is still awaited. The entry in remoteInFlight_
// stays, which is what lets applyRemote take the late answer.
void PortStore::noteUnreachable(const std::string& host, std::uint64_t number) {
    const auto waiting = remoteInFlight_.find(host);
    if (waiting == remoteInFlight_.end() || waiting->second != number) return;
    // The servers listed last stay; only state and problem change. A host already unreachable
    // keeps the problem text it has.
    auto listings = remoteListings_.get();
    for (auto& listing : listings)
        if (listing.host == host && listing.state != RemoteListing::State::Unreachable) {
            listing.state = RemoteListing::State::Unreachable;
            listing.problem = "no answer in time";
            remoteListings_.set(std::move(listings));
            // The loop must end here, as the vector it walks has been moved from.
            return;
        }
}

void PortStore::applyRemote(RemoteListing listing, std::uint64_t number) {
    const auto waiting = remoteInFlight_.find(listing.host);
    if (waiting == remoteInFlight_.end() || waiting->second != number) return; // host gone since
    // Cleared for failed listings too; otherwise refreshRemote would skip this host from now on.
    remoteInFlight_.erase(waiting);
    auto listings = remoteListings_.get();
    const auto at = std::find_if(listings.begin(), listings.end(),
                                 [&](const RemoteListing& l) { return l.host == listing.host; });
    if (at == listings.end()) return;
    // A listing that is not current does not prove that a server ended, so forwards and stubborn
    // marks are left alone.
    if (listing.isCurrent()) {
        // A forward ends with the remote server it reached.
        dropForwards(
            [&](const ForwardKey& key) {
                return key.first == listing.host && !listsPort(listing, key.second);
            },
            true);
        // A stubborn server that went is forgotten.
        auto stubborn = remoteStubborn_.get();
        // The newline belongs to the prefix, so "box" does not match keys of "box2". For the key
        // of pid 42 on "box", "42" remains, and the key is erased unless a listed server has that
        // pid.
        const auto prefix = listing.host + "\n";
        const auto erased = std::erase_if(stubborn, [&](const std::string& key) {
            if (!key.starts_with(prefix)) return false;
            const auto pid = key.substr(prefix.size());
            return std::none_of(listing.servers.begin(), listing.servers.end(),
                                [&](const Server& s) { return std::to_string(s.pid) == pid; });
        });
        if (erased > 0) remoteStubborn_.set(std::move(stubborn));
    }
    // The listing is moved from here, so the checks above that read its servers have to come
    // first. An unchanged listing is not set again.
    if (*at != listing) {
        *at = std::move(listing);
        remoteListings_.set(std::move(listings));
    }
}

std::vector<RemoteListing> PortStore::visibleRemote() const {
    auto listings = remoteListings_.get();
    // Filters a copy: remoteListings_ keeps the containers and the servers hidden here.
    for (auto& listing : listings) {
        for (auto& server : listing.servers)
            server.containers.clear();
        // Hidden ports are this computer's: the same number there is another server.
        listing.servers = tarnwick::visible(listing.servers, {}, prefs_.hiddenTitles().get(),
                                            prefs_.showAllApps().get());
    }
    return listings;
}

// Keys hold the host and the remote port, values the local port: 3000 on "box" might be found
// under 41000 here.
std::optional<std::uint16_t> PortStore::forwardedPort(const std::string& host,
                                                      std::uint16_t port) const {
    const auto found = forwards_->find({host, port});
    if (found == forwards_->end()) return std::nullopt;
    return found->second;
}

std::optional<std::string> PortStore::forwardProblem(const std::string& host,
                                                     std::uint16_t port) const {
    const auto found = forwardProblems_->find({host, port});
    if (found == forwardProblems_->end()) return std::nullopt;
    return found->second;
}

// Calls then with a copy of the server whose only port is the local end of the forward: at once if
// the forward exists, otherwise on the main thread once it is set up. It is not called if there is
// no port, if the forward is already being set up, if it fails, or if the store has gone.
void PortStore::withForward(const RemoteServer& remote, std::optional<std::uint16_t> port,
                            std::function<void(const Server&, std::uint16_t)> then) {
    const auto remotePort = portOf(remote, port);
    if (remotePort == 0 || !services_.remote.forward) return;
    // The same server as seen from here: its address is the forward's.
    const auto local = [server = remote.server](std::uint16_t localPort) {
        auto here = server;
        here.ports = {localPort};
        return here;
    };
    if (const auto localPort = forwardedPort(remote.host, remotePort))
        return then(local(*localPort), *localPort);
    const ForwardKey key{remote.host, remotePort};
    if (!forwarding_.insert(key).second) return; // a click while it is being set up
    // A new try clears the message of the last one before its own outcome is known.
    setForwardProblem(key, std::nullopt);
    QPointer<PortStore> store(this);
    actionPool_->start([store, key, local, then = std::move(then),
                        forward = services_.remote.forward] {
        auto result = forward(key.first, key.second);
        onMainThread([store, key, local, then, result = std::move(result)] {
            if (!store) return;
            // Erased on failure as well, or later clicks on this port would be ignored for good.
            store->forwarding_.erase(key);
            if (const auto* error = std::get_if<std::string>(&result)) {
                std::fprintf(stderr, "tarnwick-tray: no forward of port %u from %s: %s\n",
                             static_cast<unsigned>(key.second), key.first.c_str(), error->c_str());
                // Shown on the row: a click that seems to do nothing would be worse.
                store->setForwardProblem(key, *error);
                return;
            }
            // The error string was ruled out above, so the variant holds a Forward.
            const auto localPort = std::get<RemoteMachine::Forward>(result).localPort;
            auto forwards = store->forwards_.get();
            forwards[key] = localPort;
            store->forwards_.set(std::move(forwards));
            then(local(localPort), localPort);
        });
    });
}

void PortStore::setForwardProblem(const ForwardKey& key, std::optional<std::string> problem) {
    auto problems = forwardProblems_.get();
    // Returns when nothing would change: the same text again, or nothing to erase. Looking up a
    // missing key adds an empty entry, but only to this copy, which is then either filled below or
    // thrown away.
    if (problem ? problems[key] == *problem : problems.erase(key) == 0) return;
    if (problem) problems[key] = std::move(*problem);
    forwardProblems_.set(std::move(problems));
}

void PortStore::open(const RemoteServer& remote, std::optional<std::uint16_t> port) {
    // Capturing this relies on withForward, which tests its QPointer before a delayed call.
    withForward(remote, port, [this](const Server& local, std::uint16_t localPort) {
        if (!local.isWeb()) return copyAddress(local, localPort);
        const QUrl url(QString::fromStdString(Addresses::local(local, localPort)));
        if (url.isValid()) services_.desktop.openUrl(url);
    });
}

void PortStore::copyAddress(const RemoteServer& remote, std::optional<std::uint16_t> port) {
    withForward(remote, port, [this](const Server& local, std::uint16_t localPort) {
        copyAddress(local, localPort);
    });
}

// Drops the forwards of all the server's ports, not just the one last opened, and their failure
// messages with them.
void PortStore::stopForwarding(const RemoteServer& remote) {
    const auto& ports = remote.server.ports;
    dropForwards(
        [&](const ForwardKey& key) {
            return key.first == remote.host &&
                   std::find(ports.begin(), ports.end(), key.second) != ports.end();
        },
        true);
}

// Forgets the forwards and failed tries that which picks by host and remote port. With end true
// each forward is also ended over the connection, which stays up; false is for a host whose
// connection is itself being closed.
void PortStore::dropForwards(const std::function<bool(const ForwardKey&)>& which, bool end) {
    auto forwards = forwards_.get();
    std::map<std::string, std::vector<RemoteMachine::Forward>> ended; // by host
    std::erase_if(forwards, [&](const auto& entry) {
        if (!which(entry.first)) return false;
        // The local port comes first, then the remote one. Both are plain numbers, so swapping
        // them would still compile.
        ended[entry.first.first].push_back({entry.second, entry.first.second});
        return true;
    });
    // A failed try is about a server that may be gone too: a new one on that port starts clean.
    auto problems = forwardProblems_.get();
    // Has to precede the return below: a port whose only try failed has no forward in ended.
    const auto tries =
        std::erase_if(problems, [&](const auto& entry) { return which(entry.first); });
    if (tries > 0) forwardProblems_.set(std::move(problems));
    if (ended.empty()) return;
    forwards_.set(std::move(forwards));
    if (end && services_.remote.endForward)
        actionPool_->start([ended = std::move(ended), endForward = services_.remote.endForward] {
            for (const auto& [host, forwards] : ended)
                for (const auto& forward : forwards)
                    endForward(host, forward);
        });
}

void PortStore::stop(const RemoteServer& remote) {
    stopRemote(remote, false);
}

void PortStore::forceStop(const RemoteServer& remote) {
    stopRemote(remote, true);
}

// The remote side is told a port and not a pid, so a server without ports cannot be stopped. While
// one stop is under way a second is refused, a forced one included.
void PortStore::stopRemote(const RemoteServer& remote, bool force) {
    const auto key = remoteKey(remote);
    if (!remote.server.canStop() || remote.server.ports.empty() || !services_.remote.stop ||
        remoteStopping_->contains(key))
        return;
    auto stopping = remoteStopping_.get();
    stopping.insert(key);
    remoteStopping_.set(std::move(stopping));
    auto stubborn = remoteStubborn_.get();
    if (stubborn.erase(key) > 0) remoteStubborn_.set(std::move(stubborn));
    // The remote tarnwick stops and follows up there: its exit status is the follow-up's verdict.
    QPointer<PortStore> store(this);
    actionPool_->start([store, key, remote, force, stopOn = services_.remote.stop] {
        // Status 1 with state Current marks the server stubborn; the same status with another
        // state does not.
        const auto result = stopOn(remote.host, remote.server.ports.front(), force);
        // A host that could not be reached stopped nothing: the next listing says so.
        const bool stillRuns = result.status != 0 && result.state == RemoteListing::State::Current;
        onMainThread([store, key, host = remote.host, stillRuns] {
            if (!store) return;
            // Cleared whatever the outcome, since a key left here would block further stops of
            // this server.
            auto stopping = store->remoteStopping_.get();
            stopping.erase(key);
            store->remoteStopping_.set(std::move(stopping));
            if (stillRuns) {
                auto stubborn = store->remoteStubborn_.get();
                stubborn.insert(key);
                store->remoteStubborn_.set(std::move(stubborn));
            }
            // listRemote does not check for a request under way itself, and a second one would
            // make the first one's answer outdated.
            if (!store->remoteInFlight_.contains(host)) store->listRemote(host);
        });
    });
}

// Unlike the local case, stubborn marks need no check here: the key leaves remoteStopping_ before
// it can be marked stubborn.
bool PortStore::isStopping(const RemoteServer& remote) const {
    return remoteStopping_->contains(remoteKey(remote));
}

bool PortStore::isStubborn(const RemoteServer& remote) const {
    return remoteStubborn_->contains(remoteKey(remote));
}

} // namespace tarnwick
