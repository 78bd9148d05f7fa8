#pragma once

#include "support/ChildProcess.h"
#include "support/SignalRecord.h"

#include <string>
#include <sys/types.h>
#include <vector>

// The test listener (listener.py): its command line, and the "ready PID PORT..." line it prints
// once it listens.
struct TestListener {
    pid_t pid = 0;
    std::vector<std::string> ports;

    static std::vector<std::string> arguments(const SignalRecord& record,
                                              const std::vector<std::string>& options);
    // Waits for the ready line; pid 0 when none came.
    static TestListener ready(ChildProcess& process);
};
