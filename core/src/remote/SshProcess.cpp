/*
 * Runs one command to its end and gathers what it wrote. Two pipes carry the child's output and
 * errors back; a single poll loop drains both while it watches for the child's exit, the deadline,
 * cancellation and the output bound. The loop records why it stopped, and the code after it kills
 * and reaps a child that has not been reaped yet. A non-zero exit status still counts as a normal
 * end, with standard error there to explain it.
 */
#include "remote/SshProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tarnwick {

namespace {

constexpr std::size_t errorsKept = 64 * 1024;

// Owns one file descriptor and closes it on destruction, so the early returns in run need no
// cleanup. A negative number means nothing is held; copying is ruled out because two owners would
// close the same number twice.
class Descriptor final {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

// The program's environment, with ssh's graphical passphrase helper ruled out: a tray has a
// display, and a helper window would be a prompt.
std::vector<std::string> sshEnvironment() {
    std::vector<std::string> entries;
    for (char** e = environ; e && *e; ++e)
        if (std::strncmp(*e, "SSH_ASKPASS_REQUIRE=", 20) != 0) entries.emplace_back(*e);
    entries.emplace_back("SSH_ASKPASS_REQUIRE=never");
    return entries;
}

// The result points into the strings and ends with the null that exec expects, so the strings must
// outlive it and stay unchanged.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (auto& s : strings)
        result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

// Reads what is there; false at end of output or on error.
bool readInto(int fd, std::string& into, std::size_t& total) {
    char buffer[16384];
    const auto n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) return errno == EINTR || errno == EAGAIN;
    if (n == 0) return false;
    total += static_cast<std::size_t>(n);
    into.append(buffer, static_cast<std::size_t>(n));
    return true;
}

} // namespace

SshProcess SshProcess::run(const std::vector<std::string>& arguments,
                           std::chrono::milliseconds deadline, const Cancellation* cancellation,
                           std::size_t outputLimit) {
    SshProcess result;
    if (arguments.empty()) {
        result.error = "no ssh command";
        return result;
    }
    int outPipe[2], errPipe[2];
    // Close-on-exec keeps these descriptors out of other programs started meanwhile; a stray copy
    // of a write end would hold off end of output. The copies that dup2 makes on 1 and 2 do not
    // carry the flag.
    if (::pipe2(outPipe, O_CLOEXEC) != 0) {
        result.error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return result;
    }
    Descriptor outRead(outPipe[0]), outWrite(outPipe[1]);
    if (::pipe2(errPipe, O_CLOEXEC) != 0) {
        result.error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return result;
    }
    Descriptor errRead(errPipe[0]), errWrite(errPipe[1]);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attributes);
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2(&actions, outWrite.get(), STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, errWrite.get(), STDERR_FILENO);
    // Ignored signals and the blocked mask survive exec, so both are put back: signals to their
    // default action, none blocked.
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    ::posix_spawnattr_setsigdefault(&attributes, &all);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    // A session of its own: no controlling terminal to ask for a password on, and one process
    // group to kill at the deadline.
    ::posix_spawnattr_setflags(&attributes,
                               POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    auto argumentStrings = arguments;
    auto environmentStrings = sshEnvironment();
    const auto argv = pointers(argumentStrings);
    const auto envp = pointers(environmentStrings);
    pid_t pid = -1;
    const int spawned =
        ::posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    // The parent must drop its own write ends, or the reads would not see end of output after the
    // child closes its copies.
    outWrite.reset();
    errWrite.reset();
    if (spawned != 0) {
        result.error = "cannot run " + arguments.front() + ": " + std::strerror(spawned);
        return result;
    }

    // The descriptor turns readable when the child exits, which wakes the poll. Where the call
    // fails this holds -1, and the loop then waits at most 5 ms between looks for the exit.
    const Descriptor exitFd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    const auto until = std::chrono::steady_clock::now() + deadline;
    std::size_t outputBytes = 0, errorBytes = 0;
    bool outOpen = true, errOpen = true, exited = false;
    int status = 0;
    auto end = End::Exited;
    while (outOpen || errOpen || !exited) {
        // A successful waitpid reaps the child, after which its number may be reused; hence the
        // flag, which stops further waits and the kill after the loop.
        if (!exited && ::waitpid(pid, &status, WNOHANG) == pid) exited = true;
        if (exited && !outOpen && !errOpen) break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            end = End::TimedOut;
            break;
        }
        if (cancellation && cancellation->isCancelled()) {
            end = End::Cancelled;
            break;
        }
        pollfd fds[4];
        nfds_t count = 0;
        int outIndex = -1, errIndex = -1;
        if (outOpen) {
            outIndex = static_cast<int>(count);
            fds[count++] = {outRead.get(), POLLIN, 0};
        }
        if (errOpen) {
            errIndex = static_cast<int>(count);
            fds[count++] = {errRead.get(), POLLIN, 0};
        }
        if (!exited && exitFd.get() >= 0) fds[count++] = {exitFd.get(), POLLIN, 0};
        // Without such a descriptor a cancellation is noticed on the next pass, about a second
        // later at most because the wait is capped.
        if (cancellation && cancellation->fd() >= 0) fds[count++] = {cancellation->fd(), POLLIN, 0};
        // Once it has exited, whatever still holds its output (a helper it left behind) is not
        // waited for: what is there is read and the run ends.
        int wait = static_cast<int>(std::min<long long>(left.count(), 1000));
        if (exited)
            wait = 0;
        else if (exitFd.get() < 0)
            wait = std::min(wait, 5);
        const int ready = ::poll(fds, count, wait);
        if (ready < 0 && errno != EINTR) break;
        // Any event counts, not just POLLIN: a hang-up without data must reach read, which then
        // reports the end of this pipe.
        if (outIndex >= 0 && fds[outIndex].revents != 0) {
            outOpen = readInto(outRead.get(), result.output, outputBytes);
            if (outputBytes > outputLimit) {
                end = End::TooLong;
                break;
            }
        }
        if (errIndex >= 0 && fds[errIndex].revents != 0) {
            errOpen = readInto(errRead.get(), result.errors, errorBytes);
            if (result.errors.size() > errorsKept)
                result.errors.erase(0, result.errors.size() - errorsKept);
        }
        if (exited && ready == 0) break;
    }
    if (!exited) {
        // Only a failed poll gets here with the end still Exited; the child is killed next, so
        // that would be untrue.
        if (end == End::Exited) end = End::TimedOut;
        ::kill(-pid, SIGKILL); // the whole group: ssh and whatever it started (a ProxyCommand)
        ::waitpid(pid, &status, 0);
    }
    result.end = end;
    if (end == End::Exited) {
        if (WIFEXITED(status)) {
            result.status = WEXITSTATUS(status);
        } else {
            result.end = End::Signalled;
        }
    }
    return result;
}

// Works backwards: trailing blanks and line breaks go first, then the text after the last
// remaining break is the answer. With "warn\nfailed\r\n" the trim leaves "warn\nfailed", the break
// is at 4 and the result is "failed".
std::string SshProcess::lastErrorLine() const {
    std::string_view rest = errors;
    while (!rest.empty()) {
        auto end = rest.size();
        while (end > 0 && (rest[end - 1] == '\n' || rest[end - 1] == '\r' || rest[end - 1] == ' '))
            --end;
        rest = rest.substr(0, end);
        const auto start = rest.find_last_of("\r\n");
        const auto line = rest.substr(start == std::string_view::npos ? 0 : start + 1);
        if (!line.empty()) return std::string(line);
        rest = rest.substr(0, start == std::string_view::npos ? 0 : start);
    }
    return {};
}

} // namespace tarnwick
