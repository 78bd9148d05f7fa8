#pragma once

#include "model/PortStoreServices.h"
#include "tarnwick/records/Timestamp.h"

#include <QString>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace tarnwick {

// Stands in for everything the store reaches outside itself: scans return the list the test set
// last, and what the store asks of the desktop, of stopping and of the engines is recorded rather
// than done. Nothing it stands for is real: no process is alive, no path is a socket, and the
// clock stands still. Scans, engine calls and remote listings can be held until release().
// A remote machine answers with the servers set for it in hosts; one not there is unreachable
// and keeps what it listed before. A forward of port P is set up on P + 10000 here.
struct FakeStoreServices {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Server> list;
    std::optional<std::string> address; // the computer's LAN address
    std::vector<bool> scans;            // withContainers of each scan, in order
    int scanNiceness = 0;
    bool holdScans = false;
    bool holdEngine = false;
    bool alive = false;            // whether a server being stopped still runs
    std::set<std::string> sockets; // the paths that are sockets
    pid_t ownLine = -1;            // the pid that stands for this program or one of its ancestors
    std::chrono::milliseconds scanLimit{10000};
    std::vector<pid_t> stopped, terminated, killed;
    std::vector<std::string> engineCalls;
    std::vector<QString> opened, copied, revealed, folders;
    std::map<std::string, std::vector<Server>> hosts; // remote machines that answer
    bool holdRemote = false;
    std::chrono::milliseconds remoteLimit{10000};
    int remoteStopStatus = 0;
    std::optional<std::string> forwardError;
    // "list devbox", "forward devbox 3000", "end devbox 3000", "stop devbox 3000",
    // "stop --force devbox 3000", "disconnect devbox", in the order they came.
    std::vector<std::string> remoteCalls;

    // What a remote machine answers from now on; none makes it unreachable.
    void setHost(const std::string& host, std::optional<std::vector<Server>> servers) {
        std::lock_guard lock(mutex);
        if (servers)
            hosts[host] = std::move(*servers);
        else
            hosts.erase(host);
    }
    std::vector<std::string> remoteCallsNow() {
        std::lock_guard lock(mutex);
        return remoteCalls;
    }
    std::size_t remoteCallCount(const std::string& call) {
        const auto calls = remoteCallsNow();
        return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call));
    }

    static constexpr std::int64_t nowSeconds = 1'800'000'000;

    void set(std::vector<Server> servers) {
        std::lock_guard lock(mutex);
        list = std::move(servers);
    }
    void release() {
        std::lock_guard lock(mutex);
        holdScans = holdEngine = holdRemote = false;
        changed.notify_all();
    }
    std::size_t scanCount() {
        std::lock_guard lock(mutex);
        return scans.size();
    }
    // Back to how it started, for the next test: nothing held, listed or recorded.
    void reset() {
        release();
        std::lock_guard lock(mutex);
        list.clear();
        address.reset();
        scans.clear();
        alive = false;
        sockets.clear();
        ownLine = -1;
        scanLimit = std::chrono::milliseconds(10000);
        stopped.clear();
        terminated.clear();
        killed.clear();
        engineCalls.clear();
        opened.clear();
        copied.clear();
        revealed.clear();
        folders.clear();
        hosts.clear();
        remoteLimit = std::chrono::milliseconds(10000);
        remoteStopStatus = 0;
        forwardError.reset();
        remoteCalls.clear();
    }

    PortStoreServices services() {
        auto services = PortStoreServices{
            [] { return std::string("/home/u"); },
            [this](const std::string&, bool containers) {
                std::unique_lock lock(mutex);
                scans.push_back(containers);
                scanNiceness = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
                changed.wait(lock, [this] { return !holdScans; });
                return list;
            },
            [this] {
                std::lock_guard lock(mutex);
                return address;
            },
            [] { return timestampFromSeconds(nowSeconds); },
            [this](const Server& s, const std::vector<Server>&) {
                stopped.push_back(s.pid);
                return true;
            },
            [this](const Server& s) {
                killed.push_back(s.pid);
                return true;
            },
            [this](pid_t) { return alive; },
            [this](const Server& s, const std::vector<Server>&) {
                terminated.push_back(s.pid);
                return true;
            },
            [this](const Server&) { return alive; },
            [this](pid_t pid) { return pid == ownLine; },
            [this](const Container& c) {
                std::unique_lock lock(mutex);
                engineCalls.push_back("stop " + c.id);
                changed.wait(lock, [this] { return !holdEngine; });
                return true;
            },
            [this](const Container& c) {
                std::lock_guard lock(mutex);
                engineCalls.push_back("restart " + c.id);
                return true;
            },
            Desktop{[this](const QUrl& url) { opened.push_back(url.toString()); },
                    [this](const QString& text) { copied.push_back(text); },
                    [this](const QString& path) { revealed.push_back(path); },
                    [this](const QString& path) { folders.push_back(path); }},
            [] {},
            scanLimit,
        };
        services.isSocket = [this](const std::string& path) { return sockets.contains(path); };
        services.remote.list = [this](const std::string& host, const RemoteListing& previous) {
            std::unique_lock lock(mutex);
            remoteCalls.push_back("list " + host);
            changed.wait(lock, [this] { return !holdRemote; });
            const auto found = hosts.find(host);
            if (found == hosts.end()) {
                auto kept = previous;
                kept.state = RemoteListing::State::Unreachable;
                kept.problem = "ssh: connect to host " + host + ": Connection refused";
                return kept;
            }
            return RemoteListing{host,
                                 found->second,
                                 RemoteListing::State::Current,
                                 {},
                                 timestampFromSeconds(nowSeconds)};
        };
        services.remote.forward =
            [this](const std::string& host,
                   std::uint16_t port) -> std::variant<RemoteMachine::Forward, std::string> {
            std::lock_guard lock(mutex);
            remoteCalls.push_back("forward " + host + " " + std::to_string(port));
            if (forwardError) return *forwardError;
            return RemoteMachine::Forward{static_cast<std::uint16_t>(port + 10000), port};
        };
        services.remote.endForward = [this](const std::string& host,
                                            const RemoteMachine::Forward& forward) {
            std::lock_guard lock(mutex);
            remoteCalls.push_back("end " + host + " " + std::to_string(forward.remotePort));
            return true;
        };
        services.remote.stop = [this](const std::string& host, std::uint16_t port, bool force) {
            std::lock_guard lock(mutex);
            remoteCalls.push_back(std::string("stop ") + (force ? "--force " : "") + host + " " +
                                  std::to_string(port));
            return RemoteMachine::StopResult{remoteStopStatus, "stopped"};
        };
        services.remote.disconnect = [this](const std::string& host) {
            std::lock_guard lock(mutex);
            remoteCalls.push_back("disconnect " + host);
        };
        services.remote.limit = remoteLimit;
        return services;
    }
};

} // namespace tarnwick
