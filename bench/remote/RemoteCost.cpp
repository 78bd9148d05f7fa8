// tarnwick-remote-cost DEST CONTROL_DIR ROUNDS [SSH...]: the wall time of a remote refresh
// (RemoteMachine::list: `tarnwick list --all --json` there, its reply read back into servers)
// against `ssh DEST ss -Hltnp` and `ssh DEST true` (the round trip alone), all three over the
// same shared connection, and `ssh DEST true` over a new connection each time (what sharing
// saves), interleaved, the order turned round every round. SSH is the ssh command (default:
// ssh). Prints one JSON object: the medians in milliseconds and the ratios.
#include "tarnwick/remote/RemoteMachine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Runs the command, reads all its output; its exit status, the bytes in out.
int run(const std::vector<std::string>& arguments, std::size_t& out) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    ::posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> argv;
    for (const auto& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    char buffer[65536];
    out = 0;
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        out += static_cast<std::size_t>(n);
    ::close(pipeFds[0]);
    int status = 0;
    if (spawned != 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

int main(int argc, char** argv) {
    using namespace tarnwick;
    if (argc < 4) {
        std::fprintf(stderr, "usage: tarnwick-remote-cost DEST CONTROL_DIR ROUNDS [SSH...]\n");
        return 2;
    }
    const std::string destination = argv[1];
    RemoteMachine::Options options;
    options.controlDirectory = argv[2];
    const int rounds = std::max(2, std::atoi(argv[3]));
    if (argc > 4) options.ssh.assign(argv + 4, argv + argc);
    options.deadline = std::chrono::seconds(30);
    const RemoteMachine remote(destination, options);

    // ssh as RemoteMachine runs it, through the same socket.
    auto sshCommand = [&](std::vector<std::string> command, bool shared = true) {
        auto arguments = options.ssh;
        for (const std::string& option :
             shared ? std::vector<std::string>{"BatchMode=yes", "ControlMaster=auto",
                                               "ControlPath=" + options.controlDirectory + "/%C",
                                               "ControlPersist=10m"}
                    : std::vector<std::string>{"BatchMode=yes", "ControlMaster=no",
                                               "ControlPath=none"}) {
            arguments.push_back("-o");
            arguments.push_back(option);
        }
        arguments.push_back("-T");
        arguments.push_back("--");
        arguments.push_back(destination);
        arguments.insert(arguments.end(), command.begin(), command.end());
        return arguments;
    };
    const auto ss = sshCommand({"ss", "-Hltnp"});
    const auto roundTrip = sshCommand({"true"});
    const auto newConnection = sshCommand({"true"}, false);

    // The first call starts the shared connection; it is not timed.
    const auto first = remote.list();
    if (!first.isCurrent()) {
        std::fprintf(stderr, "tarnwick-remote-cost: %s\n", first.problem.c_str());
        return 1;
    }
    std::size_t ssBytes = 0, servers = first.servers.size();
    bool failed = false;
    const std::vector<std::function<void()>> work = {
        [&] {
            const auto listing = remote.list();
            failed |= !listing.isCurrent();
            servers = listing.servers.size();
        },
        [&] { failed |= run(ss, ssBytes) != 0; },
        [&] {
            std::size_t ignored = 0;
            failed |= run(roundTrip, ignored) != 0;
        },
        [&] {
            std::size_t ignored = 0;
            failed |= run(newConnection, ignored) != 0;
        },
    };
    std::vector<std::vector<double>> times(work.size());
    for (int round = 0; round < rounds; ++round)
        for (std::size_t k = 0; k < work.size(); ++k) {
            const auto i = round % 2 ? work.size() - 1 - k : k;
            const auto start = Clock::now();
            work[i]();
            times[i].push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
    if (failed) {
        std::fprintf(stderr, "tarnwick-remote-cost: a run failed\n");
        return 1;
    }
    const double list = median(times[0]), ssTime = median(times[1]), trip = median(times[2]),
                 fresh = median(times[3]);
    std::printf("{\"rounds\": %d, \"servers\": %zu, \"ssBytes\": %zu, \"refreshMs\": %.2f, "
                "\"sshSsMs\": %.2f, \"roundTripMs\": %.2f, \"newConnectionMs\": %.2f, "
                "\"refreshOverSs\": %.3f, \"refreshOverRoundTrip\": %.3f}\n",
                rounds, servers, ssBytes, list, ssTime, trip, fresh, list / ssTime, list / trip);
    return 0;
}
