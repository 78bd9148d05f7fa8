#pragma once

#include "tarnwick/scan/ProcRoot.h"

#include <cstdint>
#include <initializer_list>
#include <sys/types.h>
#include <vector>

// The processes a scan looks at for one user.
namespace tarnwick::UserProcesses {

// The pids whose /proc/PID directory uid owns, in /proc order. The directory is owned by the
// process's effective user while it is dumpable, by root otherwise: for a user other than root
// that is the exact list, for root it also holds other users' non-dumpable processes.
std::vector<pid_t> candidates(std::uint32_t uid, const ProcRoot& root);

// The pids whose /proc/PID directory one of owners owns, in /proc order.
std::vector<pid_t> ownedBy(std::initializer_list<std::uint32_t> owners, const ProcRoot& root);

// Whether a candidate's effective user is uid: only a root caller needs /proc/PID/status for it,
// and only for processes that turn out to matter.
bool effectiveUserIs(pid_t pid, std::uint32_t uid, const ProcRoot& root);

} // namespace tarnwick::UserProcesses
