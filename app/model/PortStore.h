#pragma once

#include "model/ObservableObject.h"
#include "model/Observed.h"
#include "model/PortStoreServices.h"
#include "model/Preferences.h"
#include "model/RemoteServer.h"
#include "tarnwick/remote/RemoteListing.h"

#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tarnwick {

// The application's model: the servers of the last scan, the stops and container actions in
// progress, and the LAN address. Rescans every 5 s (2 s while the panel is open), one scan at a
// time, off the main thread. Lives on the main thread.
class PortStore final : public ObservableObject {
    Q_OBJECT
public:
    static constexpr int closedInterval = 5000; // ms
    static constexpr int openInterval = 2000;
    static constexpr const char* previewAddress = "192.168.1.24";
    // Remote machines are listed while the panel is open, as often as the engines are asked.
    static constexpr int remoteInterval = 5000;
    // A forward: the host and the port there → the port on 127.0.0.1 here.
    using ForwardKey = std::pair<std::string, std::uint16_t>;

    // A preview list makes a store that never scans and shows that list.
    explicit PortStore(Preferences& prefs,
                       std::optional<std::vector<Server>> preview = std::nullopt,
                       PortStoreServices services = PortStoreServices::system(),
                       QObject* parent = nullptr);
    // Abandons the engine exchanges in flight and waits at most quitWait for the scan and the
    // container actions still running; what is still running then is left to end on its own.
    ~PortStore() override;

    static constexpr int quitWait = 900; // ms
    // Scans left running at most, stuck in calls that do not return.
    static constexpr int maximumStuckScans = 4;

    const Observed<std::vector<Server>>& servers() const { return servers_; }
    const Observed<std::map<pid_t, Timestamp>>& stopping() const { return stopping_; }
    const Observed<std::set<pid_t>>& stubborn() const { return stubborn_; }
    const Observed<std::set<std::string>>& busyContainers() const { return busyContainers_; }
    const Observed<std::optional<std::string>>& networkAddress() const { return networkAddress_; }
    // One listing per switched-on remote machine, in the settings' order; a host not listed yet
    // has an empty, current listing without listedAt.
    const Observed<std::vector<RemoteListing>>& remoteListings() const { return remoteListings_; }
    const Observed<std::map<ForwardKey, std::uint16_t>>& forwards() const { return forwards_; }
    Preferences& prefs() const { return prefs_; }
    bool isLive() const { return isLive_; }
    bool isScanning() const { return isScanning_; }
    // Scans given up because they ran past the limit.
    int abandonedScans() const { return abandonedScans_; }
    bool isPanelOpen() const { return isPanelOpen_; }
    // The running timer's interval in ms; 0 before the first scheduleTimer.
    int timerInterval() const { return timer_ ? timer_->interval() : 0; }
    // The store's clock: rows measure uptimes against it.
    Timestamp now() const { return services_.now(); }

    void refresh();
    void scheduleTimer();
    void setPanelOpen(bool open);

    // What the panel lists: hidden titles and hidden ports removed, then background servers and
    // ordinary apps left out unless every app is asked for.
    std::vector<Server> visible() const;

    // The remote listings as the panel shows them: the same hidden titles and background rule as
    // the local list (hidden ports are this computer's own), and no containers (they are the
    // remote's to manage).
    std::vector<RemoteListing> visibleRemote() const;
    // Asks every switched-on host for its list, each on a worker of its own; a host still
    // answering the last request is not asked again.
    void refreshRemote();

    // The user's actions on remote servers: Open and Copy forward the port first (or reuse the
    // forward) and use the local URL; Stop runs the remote's own `tarnwick stop`.
    void open(const RemoteServer& remote, std::optional<std::uint16_t> port = std::nullopt);
    void copyAddress(const RemoteServer& remote, std::optional<std::uint16_t> port = std::nullopt);
    void stop(const RemoteServer& remote);
    void forceStop(const RemoteServer& remote);
    bool isStopping(const RemoteServer& remote) const;
    bool isStubborn(const RemoteServer& remote) const;
    // The local port a remote server's port is forwarded to, if it is.
    std::optional<std::uint16_t> forwardedPort(const std::string& host, std::uint16_t port) const;
    // Why the last try to forward a remote server's port failed, until the next try.
    std::optional<std::string> forwardProblem(const std::string& host, std::uint16_t port) const;
    // Ends every forward of the server's ports.
    void stopForwarding(const RemoteServer& remote);

    // The user's actions on servers.
    void stop(const Server& server);
    void forceStop(const Server& server);
    bool isStopping(const Server& server) const;
    void open(const Server& server, std::optional<std::uint16_t> port = std::nullopt);
    void copyAddress(const Server& server, std::optional<std::uint16_t> port = std::nullopt);
    // An app's file shown in the file manager, or a project's folder opened.
    void showInFiles(const Server& server);
    std::optional<std::string> networkURL(const Server& server,
                                          std::optional<std::uint16_t> port = std::nullopt) const;
    // Replaces the clipboard's text: a pid, a network URL, a container's name.
    void copyText(const std::string& text);

    // The user's actions on containers.
    void stop(const Container& container);
    void restart(const Container& container);
    void open(const Container& container, std::optional<std::uint16_t> port = std::nullopt);
    void copyAddress(const Container& container, std::optional<std::uint16_t> port = std::nullopt);
    std::optional<std::string> networkURL(const Container& container, const Server& server) const;

private:
    void startScan(bool withContainers);
    // Whether the socket of an engine row dropped while the panel was closed is there again.
    bool isDroppedEngineBack() const;
    void abandonScan();
    void apply(std::vector<Server> list, std::optional<std::string> address, bool withContainers);
    void run(const Container& container, std::function<bool(const Container&)> action);
    // Looks at a stop at its moments; terminated once SIGTERM followed Ctrl+C.
    void followStop(const Server& server, bool terminated);
    void after(std::chrono::milliseconds delay, std::function<void()> step);
    // The listings follow the settings: a host added is listed, one removed or switched off
    // goes with its forwards.
    void followRemoteHosts();
    void listRemote(const std::string& host);
    void applyRemote(RemoteListing listing, std::uint64_t number);
    void noteUnreachable(const std::string& host, std::uint64_t number);
    // Forwards the port (or takes the forward in place) and hands the local server to then.
    void setForwardProblem(const ForwardKey& key, std::optional<std::string> problem);
    // Forgets the forwards (and failed tries) which picks; end: also ends them over ssh.
    void dropForwards(const std::function<bool(const ForwardKey&)>& which, bool end);
    void withForward(const RemoteServer& remote, std::optional<std::uint16_t> port,
                     std::function<void(const Server& local, std::uint16_t localPort)> then);
    void stopRemote(const RemoteServer& remote, bool force);
    static std::string remoteKey(const RemoteServer& remote);

    Preferences& prefs_;
    PortStoreServices services_;
    Observed<std::vector<Server>> servers_;
    Observed<std::map<pid_t, Timestamp>> stopping_;
    Observed<std::set<pid_t>> stubborn_;
    Observed<std::set<std::string>> busyContainers_;
    Observed<std::optional<std::string>> networkAddress_;
    bool isLive_ = true;
    bool isScanning_ = false;
    bool isPanelOpen_ = false;
    QTimer* timer_ = nullptr;
    QTimer scanLimit_;             // runs while a scan does
    std::uint64_t scanNumber_ = 0; // the scan whose result is awaited
    // Scans running now, the current one and those given up on that have not ended yet.
    std::shared_ptr<std::atomic<int>> runningScans_ = std::make_shared<std::atomic<int>>(0);
    int abandonedScans_ = 0;
    // Sockets of engine rows dropped with their daemon and socket gone while the panel was
    // closed. A replaced daemon's new socket brings its row back only by asking the engines: the
    // next refresh after the socket is there again asks them, once.
    std::set<std::string> droppedEngines_;
    QThreadPool* scanPool_;   // one niced thread
    QThreadPool* actionPool_; // container actions, one per container at a time
    Observed<std::vector<RemoteListing>> remoteListings_;
    Observed<std::map<ForwardKey, std::uint16_t>> forwards_;
    // Remote servers ("host\npid") whose stop runs, and those still running after it.
    Observed<std::set<std::string>> remoteStopping_;
    Observed<std::set<std::string>> remoteStubborn_;
    QTimer remoteTimer_; // runs while the panel is open
    // The listing awaited from each host, by number; a host is asked again once it answers.
    std::map<std::string, std::uint64_t> remoteInFlight_;
    std::uint64_t remoteNumber_ = 0;
    std::set<ForwardKey> forwarding_; // forwards being set up
    Observed<std::map<ForwardKey, std::string>> forwardProblems_;
    QThreadPool* remotePool_; // listings, one thread a host, never niced: ssh waits, not works
};

} // namespace tarnwick
