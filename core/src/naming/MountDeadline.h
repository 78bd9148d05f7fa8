#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace tarnwick {

// Reads under a mount that may hang: a stopped AppImage's FUSE mount blocks every access in the
// kernel. Each read runs on a helper thread, waited for up to a limit; one given up is left to end
// on its own, and the mount is not read again until it has, so at most one thread per mount is ever
// stuck.
class MountDeadline final {
public:
    explicit MountDeadline(std::chrono::milliseconds limit);

    // The one reads of a scan share, with a limit of 300 ms; never destroyed, as a read given up
    // may end after the program's statics are gone.
    static MountDeadline& shared();

    // Runs read for the mount and waits for it. False when it was given up, when no thread could
    // be started, or when an earlier read of the mount given up has not ended yet (then read is
    // not run). Read keeps what it needs alive itself: it may outlive this call and its caller.
    bool run(const std::string& mount, std::function<void()> read);

private:
    struct State;

    std::chrono::milliseconds limit_;
    std::shared_ptr<State> state_; // shared with the threads, which may outlive this object
};

} // namespace tarnwick
