#pragma once

#include "tarnwick/records/Timestamp.h"

#include <optional>
#include <string>
#include <sys/types.h>

namespace tarnwick {

// Where process and socket facts are read from: the kernel's /proc, or a fixture tree with the
// same layout in tests. Boot time and the clock tick are read once per root so every start time
// computed through one root is stable for its lifetime.
class ProcRoot final {
public:
    explicit ProcRoot(std::string path);

    // The machine's /proc, opened once for the life of the process.
    static const ProcRoot& system();

    const std::string& path() const { return path_; }
    // Directory descriptor of the root, for *at() calls; -1 when it cannot be opened.
    int fd() const { return fd_; }
    // /proc/stat "btime": seconds since 1970 at boot.
    std::optional<double> bootTime() const { return bootTime_; }
    // sysconf(_SC_CLK_TCK): the unit of /proc/PID/stat start times.
    long clockTicks() const { return clockTicks_; }

    // "PID/leaf" relative to the root, for the *at() calls.
    static std::string relative(pid_t pid, const char* leaf);

    ProcRoot(const ProcRoot&) = delete;
    ProcRoot& operator=(const ProcRoot&) = delete;
    ~ProcRoot();

private:
    std::string path_;
    int fd_ = -1;
    std::optional<double> bootTime_;
    long clockTicks_ = 100;
};

} // namespace tarnwick
