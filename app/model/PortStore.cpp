#include "model/PortStore.h"

#include "model/MainThread.h"
#include "tarnwick/NeverDestroyed.h"
#include "tarnwick/records/Visibility.h"
#include "tarnwick/scan/ServerScanner.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <mutex>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace tarnwick {

namespace {

// A pool whose tasks outlived the store's wait at quit: never destroyed (that would wait for
// them), and kept reachable so its threads can finish quietly while the program ends.
void abandonPool(QThreadPool* pool) {
    // A thread of one of these pools may outlive main().
    static auto& abandoned = neverDestroyed<std::vector<QThreadPool*>>();
    static auto& mutex = neverDestroyed<std::mutex>();
    const std::lock_guard lock(mutex);
    abandoned.push_back(pool);
}

QThreadPool* makeScanPool() {
    // Scans run one at a time on a niced thread. An ordinary user cannot raise a thread's nice
    // value back, so container actions run on threads of their own.
    auto* pool = new QThreadPool;
    pool->setMaxThreadCount(1);
    return pool;
}

void lowerThisThreadsPriority() {
    static thread_local bool lowered = false;
    if (!lowered) lowered = ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10) == 0;
}

} // namespace

PortStore::PortStore(Preferences& prefs, std::optional<std::vector<Server>> preview,
                     PortStoreServices services, QObject* parent)
    : ObservableObject(parent), prefs_(prefs), services_(std::move(services)),
      servers_(this, preview.value_or(std::vector<Server>{})), stopping_(this, {}),
      stubborn_(this, {}), busyContainers_(this, {}),
      networkAddress_(this, preview ? std::optional<std::string>(previewAddress) : std::nullopt),
      isLive_(!preview), scanPool_(makeScanPool()), actionPool_(new QThreadPool),
      remoteListings_(this, {}), forwards_(this, {}), remoteStopping_(this, {}),
      remoteStubborn_(this, {}), forwardProblems_(this, {}), remotePool_(new QThreadPool) {
    actionPool_->setMaxThreadCount(8);
    remotePool_->setMaxThreadCount(8);
    remoteTimer_.setTimerType(Qt::CoarseTimer);
    remoteTimer_.setInterval(remoteInterval);
    connect(&remoteTimer_, &QTimer::timeout, this, &PortStore::refreshRemote);
    prefs_.remoteHosts().onAssigned(this, [this] { followRemoteHosts(); });
    prefs_.remoteHostsOff().onAssigned(this, [this] { followRemoteHosts(); });
    followRemoteHosts();
    scanLimit_.setSingleShot(true);
    connect(&scanLimit_, &QTimer::timeout, this, &PortStore::abandonScan);

    // What is hidden or shown decides what visible() returns.
    prefs_.showAllApps().onAssigned(this, [this] { noteChange(); });
    prefs_.hiddenPorts().onAssigned(this, [this] { noteChange(); });
    prefs_.hiddenTitles().onAssigned(this, [this] { noteChange(); });
}

PortStore::~PortStore() {
    // Forwards end with the program: each host that has some ends its shared connection, which
    // takes them all, while the store waits for its workers.
    std::set<std::string> forwarded;
    for (const auto& [key, local] : forwards_.get())
        forwarded.insert(key.first);
    if (services_.remote.disconnect)
        for (const auto& host : forwarded)
            actionPool_->start(
                [host, disconnect = services_.remote.disconnect] { disconnect(host); });
    if (services_.abandon) services_.abandon();
    QDeadlineTimer deadline(quitWait);
    for (auto* pool : {scanPool_, actionPool_, remotePool_}) {
        if (pool->waitForDone(static_cast<int>(deadline.remainingTime())))
            delete pool;
        else
            abandonPool(pool);
    }
}

void PortStore::refresh() {
    if (!isLive_ || isScanning_) return;
    startScan(isPanelOpen_ || isDroppedEngineBack());
}

bool PortStore::isDroppedEngineBack() const {
    return std::any_of(droppedEngines_.begin(), droppedEngines_.end(),
                       [this](const std::string& socket) { return services_.isSocket(socket); });
}

void PortStore::startScan(bool withContainers) {
    isScanning_ = true;
    const auto number = ++scanNumber_;
    scanLimit_.start(services_.scanLimit);
    QPointer<PortStore> store(this);
    ++*runningScans_;
    auto* task = QRunnable::create([store, number, withContainers, home = services_.home,
                                    scan = services_.scan, address = services_.networkAddress,
                                    running = runningScans_] {
        lowerThisThreadsPriority();
        auto list = scan(home(), withContainers);
        auto lan = address();
        --*running;
        // A scan reads thousands of small records and frees them: give the pages back.
        ::malloc_trim(0);
        onMainThread([store, number, list = std::move(list), lan = std::move(lan),
                      withContainers]() mutable {
            // A scan given up on may still end: its result is not the one awaited.
            if (store && number == store->scanNumber_ && store->isScanning_)
                store->apply(std::move(list), std::move(lan), withContainers);
        });
    });
    scanPool_->start(task);
}

void PortStore::abandonScan() {
    if (!isScanning_) return;
    // Scans that keep getting stuck would each hold a thread: past a few, wait for this one.
    if (*runningScans_ > maximumStuckScans) {
        scanLimit_.start(services_.scanLimit);
        return;
    }
    // stdio, not iostreams: setting those up costs the program half a megabyte for its life.
    if (abandonedScans_++ == 0)
        std::fprintf(stderr,
                     "tarnwick-tray: a scan did not finish within %g s; it is left to end on its "
                     "own and scans go on on a fresh worker\n",
                     static_cast<double>(services_.scanLimit.count()) / 1000.0);
    ++scanNumber_;
    abandonPool(scanPool_);
    scanPool_ = makeScanPool();
    isScanning_ = false;
    startScan(isPanelOpen_);
}

void PortStore::apply(std::vector<Server> list, std::optional<std::string> address,
                      bool withContainers) {
    isScanning_ = false;
    scanLimit_.stop();
    if (withContainers) droppedEngines_.clear();
    if (!withContainers) {
        // The engines were not asked: each server keeps the containers it had, by pid; an
        // engine's row keeps those of the engine row it continues, whichever helper leads it.
        const auto& current = servers_.get();
        const auto sharesPort = [](const Server& a, const Server& b) {
            return std::any_of(a.ports.begin(), a.ports.end(), [&](std::uint16_t port) {
                return std::binary_search(b.ports.begin(), b.ports.end(), port);
            });
        };
        for (auto& server : list) {
            auto same = std::find_if(current.begin(), current.end(),
                                     [&](const Server& s) { return s.pid == server.pid; });
            if (same == current.end() && ServerScanner::isEngine(server))
                same = std::find_if(current.begin(), current.end(), [&](const Server& s) {
                    return ServerScanner::isEngine(s) &&
                           s.kind.app()->name == server.kind.app()->name && sharesPort(s, server);
                });
            server.containers = same == current.end() ? std::vector<Container>{} : same->containers;
        }
        // An engine whose published ports no process of the user holds is only seen by asking
        // the engines: its row, keyed by its socket, stays while the socket does (a daemon
        // restarted, or socket-activated and gone when idle), until they are asked again. Gone
        // with its socket (a daemon stopped before its successor made a new one), it is asked
        // for again once the socket is back.
        bool kept = false;
        for (const auto& previous : current) {
            if (!ServerScanner::isEngineOnly(previous)) continue;
            const auto& socket = previous.kind.app()->bundlePath;
            if (!services_.isAlive(previous.pid) && !services_.isSocket(socket)) {
                droppedEngines_.insert(socket);
                continue;
            }
            if (std::any_of(list.begin(), list.end(), [&](const Server& s) {
                    return s.pid == previous.pid ||
                           (ServerScanner::isEngineOnly(s) && s.kind.app()->bundlePath == socket);
                }))
                continue;
            list.push_back(previous);
            kept = true;
        }
        if (kept) ServerScanner::sortByPort(list);
    }
    if (list != servers_.get()) servers_.set(list);
    if (address != networkAddress_.get()) networkAddress_.set(address);

    std::set<pid_t> listed;
    for (const auto& server : list)
        listed.insert(server.pid);
    auto stopping = stopping_.get();
    std::erase_if(stopping, [&](const auto& entry) { return !listed.contains(entry.first); });
    stopping_.set(std::move(stopping));
    auto stubborn = stubborn_.get();
    std::erase_if(stubborn, [&](pid_t pid) { return !listed.contains(pid); });
    stubborn_.set(std::move(stubborn));
}

void PortStore::scheduleTimer() {
    if (!isLive_) return;
    delete timer_;
    timer_ = new QTimer(this);
    timer_->setTimerType(Qt::CoarseTimer);
    timer_->setInterval(isPanelOpen_ ? openInterval : closedInterval);
    connect(timer_, &QTimer::timeout, this, &PortStore::refresh);
    timer_->start();
}

void PortStore::setPanelOpen(bool open) {
    if (open == isPanelOpen_) return;
    isPanelOpen_ = open;
    scheduleTimer();
    if (open && isLive_ && !isScanning_) startScan(true);
    if (open && isLive_) {
        remoteTimer_.start();
        refreshRemote();
    } else {
        remoteTimer_.stop();
    }
}

std::vector<Server> PortStore::visible() const {
    return tarnwick::visible(servers_.get(), prefs_.hiddenPorts().get(),
                             prefs_.hiddenTitles().get(), prefs_.showAllApps().get());
}

} // namespace tarnwick
