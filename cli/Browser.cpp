#include "Browser.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tarnwick::cli::Browser {

namespace {

// How long a launcher that is still running may take before it counts as started: xdg-open
// hands over at once, a browser started directly keeps running.
constexpr auto reportTime = std::chrono::seconds(3);

struct Launch {
    pid_t pid = -1;
    int error = 0; // errno of a failed start
};

// fork and exec with a close-on-exec pipe that tells a failed exec from a started program.
Launch start(const std::vector<std::string>& command) {
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return {-1, errno};
    std::vector<char*> argv;
    for (const auto& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        const int error = errno;
        ::close(report[0]);
        ::close(report[1]);
        return {-1, error};
    }
    if (pid == 0) {
        ::setsid(); // not in the terminal's job: Ctrl+C there does not reach the browser
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, STDIN_FILENO);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
        }
        ::execvp(argv[0], argv.data());
        const int error = errno;
        [[maybe_unused]] const auto written = ::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    int error = 0;
    ssize_t got;
    do
        got = ::read(report[0], &error, sizeof error);
    while (got < 0 && errno == EINTR);
    ::close(report[0]);
    if (got == static_cast<ssize_t>(sizeof error)) {
        ::waitpid(pid, nullptr, 0);
        return {-1, error};
    }
    return {pid, 0};
}

// The launcher's exit status within the report time; absent while it still runs.
std::optional<int> exitStatus(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + reportTime;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        const auto done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (done < 0) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
}

// A word of $BROWSER with "%s" replaced by the URL and "%%" by "%".
std::string substituted(const std::string& word, const std::string& url, bool& placed) {
    std::string out;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (word[i] == '%' && i + 1 < word.size() && (word[i + 1] == 's' || word[i + 1] == '%')) {
            if (word[i + 1] == 's') {
                out += url;
                placed = true;
            } else {
                out += '%';
            }
            ++i;
        } else {
            out += word[i];
        }
    }
    return out;
}

} // namespace

std::vector<std::vector<std::string>> commands(const std::string& url,
                                               const char* browserVariable) {
    std::vector<std::vector<std::string>> result;
    std::stringstream entries(browserVariable ? browserVariable : "");
    for (std::string entry; std::getline(entries, entry, ':');) {
        std::vector<std::string> words;
        std::istringstream split(entry);
        bool placed = false;
        for (std::string word; split >> word;)
            words.push_back(substituted(word, url, placed));
        if (words.empty()) continue;
        if (!placed) words.push_back(url);
        result.push_back(std::move(words));
    }
    if (result.empty()) result.push_back({"xdg-open", url});
    return result;
}

std::optional<std::string> open(const std::string& url) {
    std::string failures;
    for (const auto& command : commands(url, std::getenv("BROWSER"))) {
        const auto launch = start(command);
        if (launch.pid < 0) {
            failures += (failures.empty() ? "" : "; ") + command.front() + ": " +
                        std::strerror(launch.error);
            continue;
        }
        const auto status = exitStatus(launch.pid);
        if (status && *status != 0)
            return command.front() + " could not open " + url + " (exit status " +
                   std::to_string(*status) + ")";
        return std::nullopt;
    }
    return "no browser could be started (" + failures + ")";
}

} // namespace tarnwick::cli::Browser
