/*
 * Forks and executes a command with its standard output on a pipe, hands that output out by line
 * and collects the exit status. readLine fills buffer_ from the pipe and cuts lines off it;
 * readAll loops over readLine, so both consume the same stream. wait records its result in reaped_
 * and status_, which let later calls repeat the answer and tell the destructor not to wait again.
 * Read long output before calling wait, because a full pipe blocks the child.
 */
#include "support/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

ChildProcess::ChildProcess(const std::vector<std::string>& arguments, const Options& options)
    : ownGroup_(options.ownGroup) {
    int pipeFds[2];
    // O_CLOEXEC closes both original descriptors at exec, while the dup2 copies do not inherit the
    // flag and stay open. If no pipe can be made, pid_ and output_ remain -1.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
        if (options.ownGroup) ::setpgid(0, 0);
        if (options.joinGroup > 0) ::setpgid(0, options.joinGroup);
        ::dup2(pipeFds[1], STDOUT_FILENO);
        if (options.withErrors) ::dup2(pipeFds[1], STDERR_FILENO);
        // Exit code 126 marks a directory that could not be entered, 127 a program that could not
        // be executed.
        if (!options.directory.empty() && ::chdir(options.directory.c_str()) != 0) ::_exit(126);
        for (const auto& entry : options.environment)
            ::putenv(const_cast<char*>(entry.c_str()));
        std::vector<char*> argv;
        for (const auto& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    // Set from both sides so the group is in place whichever runs first.
    if (options.ownGroup && pid_ > 0) ::setpgid(pid_, pid_);
    if (options.joinGroup > 0 && pid_ > 0) ::setpgid(pid_, options.joinGroup);
    ::close(pipeFds[1]);
    // The parent has closed its own write end by now; otherwise read could never report end of
    // output.
    output_ = pipeFds[0];
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0 && !reaped_) {
        ::kill(ownGroup_ ? -pid_ : pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    } else if (pid_ > 0 && ownGroup_) {
        ::kill(-pid_, SIGKILL); // children the leader left behind
    }
    if (output_ >= 0) ::close(output_);
}

std::optional<std::string> ChildProcess::readLine(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (const auto end = buffer_.find('\n'); end != std::string::npos) {
            auto line = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || output_ < 0) return std::nullopt;
        pollfd fd{output_, POLLIN, 0};
        if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
        char chunk[4096];
        const auto n = ::read(output_, chunk, sizeof chunk);
        // At end of output a last line without a newline is still handed out: "a\nb" gives "a",
        // then "b", then nothing.
        if (n <= 0) {
            if (buffer_.empty()) return std::nullopt;
            return std::exchange(buffer_, {});
        }
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }
}

std::string ChildProcess::readAll(std::chrono::milliseconds timeout) {
    std::string all;
    // The timeout starts afresh for each line, so the whole read may last longer.
    while (auto line = readLine(timeout))
        all += *line + "\n";
    return all;
}

int ChildProcess::wait(std::chrono::milliseconds timeout) {
    if (reaped_) return status_;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        const auto done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            reaped_ = true;
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return status_;
        }
        if (done < 0) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;
}
