/*
 * Reads signal records back from a file in a temporary directory, polling until enough have
 * arrived. The multiset drops pids and order but keeps duplicates, so two processes of one role
 * receiving the same signal count twice.
 */
#include "support/SignalRecord.h"

#include <fstream>
#include <sstream>
#include <thread>

namespace {
std::multiset<std::string> readEntries(const std::string& path) {
    std::multiset<std::string> entries;
    std::ifstream file(path);
    std::string role, pid, signal;
    while (file >> role >> pid >> signal)
        entries.insert(role + " " + signal);
    return entries;
}
} // namespace

SignalRecord::SignalRecord()
    : directory_("tarnwick-signals"), path_(directory_.path() + "/record") {}

std::multiset<std::string> SignalRecord::entries(std::size_t count,
                                                 std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // A file that does not exist yet reads as no entries, so waiting may begin before the first
    // signal.
    while (readEntries(path_).size() < count && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return readEntries(path_);
}
