/*
 * Acts on local servers and containers: stopping them, opening or copying their addresses, showing
 * a project's folder. Server stops are tracked by pid in stopping_ and stubborn_, and timers look
 * again later and refresh the list. Container actions run on a pool thread and come back to the
 * main thread to clear their busy mark. Processes, containers and the desktop are reached through
 * services_.
 */
#include "model/MainThread.h"
#include "model/PortStore.h"
#include "tarnwick/net/Addresses.h"
#include "tarnwick/stop/StopFollowUp.h"

#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <chrono>

namespace tarnwick {

namespace {
// One refresh follows a force stop after this delay, in place of the series of looks after a plain
// stop.
constexpr std::chrono::milliseconds afterForceStop{300};

QString text(const std::string& s) {
    return QString::fromStdString(s);
}
} // namespace

void PortStore::after(std::chrono::milliseconds delay, std::function<void()> step) {
    // The store is the timer's context: a step never runs once the store is gone.
    QTimer::singleShot(delay, Qt::PreciseTimer, this, std::move(step));
}

void PortStore::stop(const Server& server) {
    // A second click does nothing while the pid is in stopping_, so one stop never has two sets of
    // looks running from here.
    if (!server.canStop() || stopping_->contains(server.pid)) return;
    if (services_.isSelfOrAncestor(server.pid)) return;
    services_.stop(server, servers_.get());
    auto stopping = stopping_.get();
    stopping[server.pid] = services_.now();
    stopping_.set(std::move(stopping));
    auto stubborn = stubborn_.get();
    // A mark left by an earlier stop under this pid would make isStopping false at once.
    stubborn.erase(server.pid);
    stubborn_.set(std::move(stubborn));
    followStop(server, false);
}

// Sets all the timers at once, each delay counted from this call. A round begun with terminated
// true never starts another, which is what ends the recursion.
void PortStore::followStop(const Server& server, bool terminated) {
    for (const auto look : StopFollowUp::looks) {
        after(look, [this, server, look, terminated] {
            // A pid dropped from stopping_ in the meantime counts as gone without asking
            // isRunning.
            const bool going = stopping_->contains(server.pid) && services_.isRunning(server);
            if (StopFollowUp::isStubborn(look, going)) {
                // Ctrl+C was not enough: SIGTERM, as a terminal's user or a service manager
                // would send next, and the looks start again.
                if (!terminated && services_.terminate(server, servers_.get()))
                    return followStop(server, true);
                // Reached when SIGTERM was already sent or terminate returned false. The pid stays
                // in stopping_; this mark is what turns isStopping false.
                auto stubborn = stubborn_.get();
                stubborn.insert(server.pid);
                stubborn_.set(std::move(stubborn));
            }
            refresh();
        });
    }
}

void PortStore::forceStop(const Server& server) {
    // Being in stopping_ is no hindrance here, unlike in stop, so this works on a server whose
    // plain stop is under way or was not enough.
    if (services_.isSelfOrAncestor(server.pid)) return;
    services_.forceStop(server);
    auto stubborn = stubborn_.get();
    stubborn.erase(server.pid);
    stubborn_.set(std::move(stubborn));
    auto stopping = stopping_.get();
    stopping[server.pid] = services_.now();
    stopping_.set(std::move(stopping));
    after(afterForceStop, [this] { refresh(); });
}

bool PortStore::isStopping(const Server& server) const {
    return stopping_->contains(server.pid) && !stubborn_->contains(server.pid);
}

void PortStore::stop(const Container& container) {
    run(container, services_.stopContainer);
}

void PortStore::restart(const Container& container) {
    run(container, services_.restartContainer);
}

void PortStore::run(const Container& container, std::function<bool(const Container&)> action) {
    if (busyContainers_->contains(container.id)) return; // one action per container at a time
    // Marked before the work is queued, so a second click is refused even if the pool has not
    // begun the first.
    auto busy = busyContainers_.get();
    busy.insert(container.id);
    busyContainers_.set(std::move(busy));
    // The store may go while the action runs. The pool thread only carries this pointer; it is
    // tested on the main thread.
    QPointer<PortStore> store(this);
    actionPool_->start(QRunnable::create([store, container, action = std::move(action)] {
        action(container);
        onMainThread([store, id = container.id] {
            if (!store) return;
            auto busy = store->busyContainers_.get();
            busy.erase(id);
            store->busyContainers_.set(std::move(busy));
            store->refresh();
        });
    }));
}

void PortStore::open(const Server& server, std::optional<std::uint16_t> port) {
    // Without a web page to open, the address is copied instead.
    if (!server.isWeb()) return copyAddress(server, port);
    const QUrl url(text(Addresses::local(server, port)));
    if (url.isValid()) services_.desktop.openUrl(url);
}

void PortStore::copyAddress(const Server& server, std::optional<std::uint16_t> port) {
    copyText(Addresses::local(server, port));
}

void PortStore::copyText(const std::string& text) {
    // The parameter hides the helper of the same name, so the conversion is spelled out.
    services_.desktop.setClipboardText(QString::fromStdString(text));
}

void PortStore::showInFiles(const Server& server) {
    if (!server.projectPath) return;
    if (server.isApp())
        services_.desktop.revealFile(text(*server.projectPath));
    else
        services_.desktop.openFolder(text(*server.projectPath));
}

std::optional<std::string> PortStore::networkURL(const Server& server,
                                                 std::optional<std::uint16_t> port) const {
    return Addresses::network(server, port, networkAddress_.get());
}

void PortStore::open(const Container& container, std::optional<std::uint16_t> port) {
    const QUrl url(text(Addresses::local(container, port)));
    if (url.isValid()) services_.desktop.openUrl(url);
}

void PortStore::copyAddress(const Container& container, std::optional<std::uint16_t> port) {
    copyText(Addresses::local(container, port));
}

std::optional<std::string> PortStore::networkURL(const Container& container,
                                                 const Server& server) const {
    return Addresses::network(container, server, std::nullopt, networkAddress_.get());
}

} // namespace tarnwick
