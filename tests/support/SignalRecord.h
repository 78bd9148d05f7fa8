#pragma once

#include "support/TemporaryDirectory.h"

#include <chrono>
#include <set>
#include <string>

// The file the test listener appends "ROLE PID SIGNAL" lines to, one per signal received.
class SignalRecord final {
public:
    SignalRecord();
    SignalRecord(const SignalRecord&) = delete;
    SignalRecord& operator=(const SignalRecord&) = delete;

    const std::string& path() const { return path_; }
    // The "ROLE SIGNAL" pairs recorded so far, after waiting until at least count are there
    // (or the timeout), then a short settle so late extra signals show up too.
    std::multiset<std::string>
    entries(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

private:
    TemporaryDirectory directory_;
    std::string path_;
};
