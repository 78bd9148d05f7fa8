#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

// A container engine stand-in on a Unix socket in the test process: answers each connection with
// a canned reply, optionally one byte per trickle interval, optionally holding the connection
// open afterwards.
class FakeEngine final {
public:
    explicit FakeEngine(std::string reply, std::chrono::milliseconds stall = {},
                        std::string path = {}, std::chrono::milliseconds trickle = {});
    ~FakeEngine();
    FakeEngine(const FakeEngine&) = delete;
    FakeEngine& operator=(const FakeEngine&) = delete;

    const std::string& path() const { return path_; }
    // The reply and stall for the connections from now on: an engine whose answers change.
    void answerWith(std::string reply, std::chrono::milliseconds stall = {});
    std::string lastRequest() const;
    int connections() const { return connections_; }

private:
    void serve();

    std::string reply_;
    std::chrono::milliseconds stall_;
    std::chrono::milliseconds trickle_;
    std::string directory_;
    std::string path_;
    int listener_ = -1;
    std::atomic<bool> stopping_{false};
    std::atomic<int> connections_{0};
    mutable std::mutex mutex_;
    std::string lastRequest_;
    std::thread thread_;
};
