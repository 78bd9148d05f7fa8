#pragma once

#include <sys/types.h>

namespace tarnwick {

// A hold on one process for signalling. Where the kernel offers pidfds the handle follows the
// process it was opened on, so a pid reused after that process exits is never signalled.
class PidHandle final {
public:
    explicit PidHandle(pid_t pid);
    ~PidHandle();
    PidHandle(const PidHandle&) = delete;
    PidHandle& operator=(const PidHandle&) = delete;

    pid_t pid() const { return pid_; }
    // Whether the signal was delivered. Pids below 2 are never signalled: 0 is the caller's own
    // group, -1 every process the user may signal, 1 init.
    bool send(int signal) const;

private:
    pid_t pid_;
    int fd_ = -1;
    bool gone_ = false; // the process had already exited when the handle was opened
};

} // namespace tarnwick
