// tarnwick-load N M K [UID]: a busy desktop for the benchmarks. Starts N processes of the current
// user holding M descriptors each (files, pipes, connected Unix and TCP sockets), K of them in
// total listening TCP sockets on 127.0.0.1. With UID (run as root), one more process of that
// user opens and closes a listening socket every 50 ms, as another user's servers on a shared
// machine come and go. Prints "ready" and the pids, keeps them until its standard input closes
// or it is told to stop, then ends every process it started, by pid.
#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

int listenOnLoopback() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 16) != 0)
        return -1;
    return fd;
}

// Both ends of a loopback TCP connection.
void tcpPair(int& a, int& b) {
    const int server = listenOnLoopback();
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ::getsockname(server, reinterpret_cast<sockaddr*>(&address), &length);
    a = ::socket(AF_INET, SOCK_STREAM, 0);
    ::connect(a, reinterpret_cast<sockaddr*>(&address), sizeof address);
    b = ::accept(server, nullptr, nullptr);
    ::close(server);
}

[[noreturn]] void hold(int descriptors, int listeners, int ready) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL); // never outlive the generator
    int held = 0;
    for (int i = 0; i < listeners; ++i, ++held)
        listenOnLoopback();
    for (int kind = 0; held < descriptors; kind = (kind + 1) % 4) {
        int pair[2] = {-1, -1};
        switch (kind) {
        case 0:
            ::open("/dev/null", O_RDONLY);
            held += 1;
            break;
        case 1:
            if (::pipe(pair) == 0) held += 2;
            break;
        case 2:
            if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) == 0) held += 2;
            break;
        case 3:
            tcpPair(pair[0], pair[1]);
            held += 2;
            break;
        }
    }
    const char byte = 1;
    if (::write(ready, &byte, 1) != 1) ::_exit(1);
    ::close(ready);
    for (;;)
        ::pause();
}

// Another user's listener, open for 50 ms at a time.
[[noreturn]] void churn(uid_t uid, int ready) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::setgid(uid) != 0 || ::setuid(uid) != 0) ::_exit(1);
    const char byte = 1;
    if (::write(ready, &byte, 1) != 1) ::_exit(1);
    ::close(ready);
    for (;;) {
        const int fd = listenOnLoopback();
        ::usleep(50'000);
        ::close(fd);
        ::usleep(10'000);
    }
}

volatile std::sig_atomic_t stopping = 0;
void onSignal(int) {
    stopping = 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: %s PROCESSES DESCRIPTORS LISTENERS [CHURN_UID]\n", argv[0]);
        return 2;
    }
    const int processes = std::atoi(argv[1]), descriptors = std::atoi(argv[2]),
              listeners = std::atoi(argv[3]);
    if (processes < 1 || descriptors < 1 || listeners < 0) {
        std::fprintf(stderr, "%s: sizes must be positive\n", argv[0]);
        return 2;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGPIPE, SIG_IGN);
    int ready[2];
    if (::pipe(ready) != 0) return 1;

    std::vector<pid_t> started;
    for (int i = 0; i < processes; ++i) {
        const int mine = listeners / processes + (i < listeners % processes ? 1 : 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            hold(descriptors, mine, ready[1]);
        }
        if (pid > 0) started.push_back(pid);
    }
    if (argc == 5) {
        const auto uid = static_cast<uid_t>(std::atoi(argv[4]));
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            churn(uid, ready[1]);
        }
        if (pid > 0) started.push_back(pid);
    }
    ::close(ready[1]);
    char byte;
    std::size_t confirmed = 0;
    while (confirmed < started.size() && ::read(ready[0], &byte, 1) == 1)
        ++confirmed;

    std::printf("ready");
    for (const auto pid : started)
        std::printf(" %d", pid);
    std::printf("\n");
    std::fflush(stdout);

    while (!stopping && ::read(STDIN_FILENO, &byte, 1) > 0) {
    }
    for (const auto pid : started)
        ::kill(pid, SIGKILL);
    for (const auto pid : started)
        ::waitpid(pid, nullptr, 0);
    return confirmed == started.size() ? 0 : 1;
}
