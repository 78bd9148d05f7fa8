/*
 * Opens a pidfd for a process where possible and signals through it, else through kill.
 */
#include "stop/PidHandle.h"

#include <cerrno>
#include <csignal>
#include <sys/syscall.h>
#include <unistd.h>

namespace tarnwick {

PidHandle::PidHandle(pid_t pid) : pid_(pid) {
    if (pid_ < 2) return;
#ifdef SYS_pidfd_open
    fd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    if (fd_ < 0) gone_ = errno == ESRCH; // otherwise the kernel has no pidfds: fall back to kill
#endif
}

PidHandle::~PidHandle() {
    if (fd_ >= 0) ::close(fd_);
}

bool PidHandle::send(int signal) const {
    if (pid_ < 2 || gone_) return false;
#ifdef SYS_pidfd_send_signal
    // Returns even on failure: falling through to kill could signal another process that has since
    // taken the pid.
    if (fd_ >= 0) return ::syscall(SYS_pidfd_send_signal, fd_, signal, nullptr, 0) == 0;
#endif
    return ::kill(pid_, signal) == 0;
}

} // namespace tarnwick
