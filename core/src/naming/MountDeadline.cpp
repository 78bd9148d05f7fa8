/*
 * Bounds the wait for a read that may block by running it on a detached thread and waiting on a
 * condition variable. The mutex settles which came first, the end of the read or the limit: a read
 * that ends in time leaves no trace, while one given up marks its mount as stuck until its thread
 * takes the mark away.
 */
#include "naming/MountDeadline.h"

#include "tarnwick/NeverDestroyed.h"

#include <condition_variable>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

namespace tarnwick {

struct MountDeadline::State {
    std::mutex mutex;
    std::condition_variable ended;
    std::multiset<std::string> stuck; // one entry for each read given up that has not ended
};

namespace {

// One read's progress, under the state's mutex.
struct Call {
    bool ended = false;
    bool givenUp = false;
};

} // namespace

MountDeadline::MountDeadline(std::chrono::milliseconds limit)
    : limit_(limit), state_(std::make_shared<State>()) {}

MountDeadline& MountDeadline::shared() {
    static auto& deadline = neverDestroyed<MountDeadline>(std::chrono::milliseconds(300));
    return deadline;
}

bool MountDeadline::run(const std::string& mount, std::function<void()> read) {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->stuck.contains(mount)) return false;
    }
    auto call = std::make_shared<Call>();
    try {
        std::thread([state = state_, call, mount, read = std::move(read)] {
            read();
            std::lock_guard lock(state->mutex);
            call->ended = true;
            // Erasing by iterator removes one entry. Erasing by key would also drop those of other
            // reads of the mount, which can be under way together if they started before any was
            // given up.
            if (call->givenUp) state->stuck.erase(state->stuck.find(mount));
            state->ended.notify_all();
        }).detach();
    } catch (const std::system_error&) { // out of threads
        return false;
    }
    std::unique_lock lock(state_->mutex);
    // All reads share this condition variable, so each waiter tests its own call. After a timeout
    // the lock is held until the mount is in stuck, so the thread cannot miss givenUp.
    if (state_->ended.wait_for(lock, limit_, [&] { return call->ended; })) return true;
    call->givenUp = true;
    state_->stuck.insert(mount);
    return false;
}

} // namespace tarnwick
