#pragma once

#include "tarnwick/engines/Cancellation.h"

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace tarnwick {

// One run of the user's ssh: started without a shell, in a session of its own (no terminal to
// prompt on), input from /dev/null, its output collected up to a bound, and its whole process
// group killed when the deadline passes or the call is cancelled.
struct SshProcess final {
    enum class End {
        Exited,    // status holds its exit status
        Signalled, // it died of a signal of its own
        TimedOut,  // killed at the deadline
        Cancelled, // killed because the program quits
        TooLong,   // killed: more output than allowed
        NotStarted // the program could not be run (error says why)
    };

    End end = End::NotStarted;
    int status = -1;
    std::string output; // standard output, at most the bound
    std::string errors; // standard error, its last 64 KiB
    std::string error;  // why it could not be started

    static SshProcess run(const std::vector<std::string>& arguments,
                          std::chrono::milliseconds deadline, const Cancellation* cancellation,
                          std::size_t outputLimit);

    // The last line of standard error that says something, without "\r"; empty when none.
    std::string lastErrorLine() const;
};

} // namespace tarnwick
