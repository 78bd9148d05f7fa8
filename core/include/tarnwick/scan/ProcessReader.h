#pragma once

#include "tarnwick/scan/ProcRoot.h"
#include "tarnwick/scan/ProcessSnapshot.h"

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// What the system needs to know about one process, read from /proc.
namespace tarnwick::ProcessReader {

// Absent when the process is gone or its stat and status cannot be read.
std::optional<ProcessSnapshot> read(pid_t pid, const ProcRoot& root = ProcRoot::system());

// The executable's path; a binary replaced on disk loses the kernel's " (deleted)" mark.
std::string executablePath(pid_t pid, const ProcRoot& root = ProcRoot::system());

// The argument vector with its boundaries intact; empty on failure.
std::vector<std::string> arguments(pid_t pid, const ProcRoot& root = ProcRoot::system());

// The working directory; a removed one loses the kernel's " (deleted)" mark too.
std::optional<std::string> workingDirectory(pid_t pid, const ProcRoot& root = ProcRoot::system());

// The effective user from /proc/PID/status; absent when unreadable.
std::optional<std::uint32_t> effectiveUser(pid_t pid, const ProcRoot& root = ProcRoot::system());

// The parent pid from /proc/PID/stat alone; absent when the process is gone.
std::optional<pid_t> parent(pid_t pid, const ProcRoot& root = ProcRoot::system());

// The start time in clock ticks after boot, /proc/PID/stat field 22: with the pid, it tells one
// process from a later one that was given the same pid. Absent when the process is gone.
std::optional<unsigned long long> startTicks(pid_t pid, const ProcRoot& root = ProcRoot::system());

// The direct children, in the kernel's order.
std::vector<pid_t> children(pid_t pid, const ProcRoot& root = ProcRoot::system());

// The process and all its descendants, children before their parent, the root last.
std::vector<pid_t> tree(pid_t pid, const ProcRoot& root = ProcRoot::system());

// Whether the pid exists, whoever owns it.
bool isAlive(pid_t pid);

// Splits a /proc/PID/cmdline buffer at its NULs: empty arguments are kept, the final terminator
// adds none.
std::vector<std::string> splitArguments(std::string_view cmdline);

} // namespace tarnwick::ProcessReader
