#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// A real process started by a test, with its standard output on a pipe. The destructor kills
// what is left of it (its whole group when it got one of its own) and reaps it.
class ChildProcess final {
public:
    struct Options {
        bool ownGroup = false;                // lead a new process group
        pid_t joinGroup = 0;                  // or join this existing group
        bool withErrors = false;              // standard error on the same pipe
        std::string directory;                // working directory; empty keeps the test's
        std::vector<std::string> environment; // NAME=value entries added to the test's

        static Options leadingGroup() {
            Options o;
            o.ownGroup = true;
            return o;
        }
        static Options inGroup(pid_t group) {
            Options o;
            o.joinGroup = group;
            return o;
        }
        static Options inDirectory(std::string directory) {
            Options o;
            o.directory = std::move(directory);
            return o;
        }
    };

    ChildProcess(const std::vector<std::string>& arguments, const Options& options);
    explicit ChildProcess(const std::vector<std::string>& arguments)
        : ChildProcess(arguments, Options{}) {}
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    // The next line of output, absent at end of output or after the timeout.
    std::optional<std::string>
    readLine(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Everything up to end of output (or the timeout).
    std::string readAll(std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // The exit status once the process ends; -1 when it was killed by a signal or the wait timed
    // out.
    int wait(std::chrono::milliseconds timeout = std::chrono::seconds(30));

private:
    pid_t pid_ = -1;
    int output_ = -1;
    bool ownGroup_ = false;
    bool reaped_ = false;
    int status_ = -1;
    std::string buffer_;
};
