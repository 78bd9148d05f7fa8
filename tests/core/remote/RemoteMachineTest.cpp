// A remote machine reached through a real sshd on loopback, with the test's tarnwick on its PATH.
#include "tarnwick/remote/RemoteMachine.h"

#include "support/ChildProcess.h"
#include "support/FreePort.h"
#include "support/Loopback.h"
#include "support/SshHost.h"
#include "support/TemporaryDirectory.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace tarnwick;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

// A folder holding `tarnwick` (the test's build, or a script) for the remote PATH.
class RemoteBin final {
public:
    // With target linked as its tarnwick, or empty.
    explicit RemoteBin(const std::string& target = {}) {
        // folder_ is built before this body runs, so path() already exists here. Without a target
        // the folder stays empty, and the remote shell finds no tarnwick in it.
        if (!target.empty()) ::symlink(target.c_str(), (path() + "/tarnwick").c_str());
    }
    void script(const std::string& body) const {
        const auto file = path() + "/tarnwick";
        // The stream is a temporary, so the script is flushed and closed at the end of this
        // statement, before the file is made executable and a remote shell can start it.
        std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
        ::chmod(file.c_str(), 0755);
    }
    const std::string& path() const { return folder_.path(); }

private:
    TemporaryDirectory folder_{"twbin"};
};

// The pids ss says listen on port.
std::vector<pid_t> ssPids(std::uint16_t port) {
    // -H drops the header, -l keeps listeners, -t is TCP, -n leaves ports as numbers and -p adds
    // the holders. The filter is one argument because no shell splits the words.
    ChildProcess ss({"ss", "-Hltnp", "sport = :" + std::to_string(port)});
    const auto text = ss.readAll(10s);
    ss.wait();
    std::vector<pid_t> pids;
    // Each holder of the socket appears as ("python3",pid=4711,fd=3), so one line can name
    // several. The search skips the four characters of "pid=" and atol stops at the comma, giving
    // 4711. With no listener there is no match and the result is empty, which the tests read as a
    // closed port.
    for (auto at = text.find("pid="); at != std::string::npos; at = text.find("pid=", at + 4))
        pids.push_back(static_cast<pid_t>(std::atol(text.c_str() + at + 4)));
    return pids;
}

bool localhostIsIpv6Loopback() {
    addrinfo hints{};
    // Only IPv6 results are asked for, which is what makes the cast to sockaddr_in6 below valid.
    hints.ai_family = AF_INET6;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo("localhost", nullptr, &hints, &found) != 0) return false;
    // One loopback address among the results is enough, wherever it stands in the list.
    bool loopback = false;
    for (auto* a = found; a; a = a->ai_next)
        loopback |= IN6_IS_ADDR_LOOPBACK(&reinterpret_cast<sockaddr_in6*>(a->ai_addr)->sin6_addr);
    ::freeaddrinfo(found);
    return loopback;
}

// python3 -m http.server on a free loopback port, serving a folder with a file named marker.
class WebServer final {
public:
    // The initialisers follow the order of the members: the folder and the port must exist before
    // the process is started with them.
    explicit WebServer(const std::string& address = "127.0.0.1")
        : port_(freePort()),
          process_({"python3", "-m", "http.server", std::to_string(port_), "--bind", address},
                   options(folder_.path())) {
        // The server reads its folder anew for each request, so a file written after the start is
        // still served.
        std::ofstream(folder_.path() + "/remote-marker.txt") << "served there\n";
        // Python needs a moment to bind, and a request before that would be refused. The wait ends
        // as soon as ss shows a listener, or after 200 rounds of 25 ms, about 5 s plus the time ss
        // takes. It then returns without an error and leaves the failure to the test's own checks.
        for (int i = 0; i < 200 && ssPids(port_).empty(); ++i)
            std::this_thread::sleep_for(25ms);
    }
    std::uint16_t port() const { return port_; }
    pid_t pid() const { return process_.pid(); }
    ChildProcess& process() { return process_; }

private:
    static ChildProcess::Options options(const std::string& folder) {
        auto o = ChildProcess::Options::leadingGroup();
        o.directory = folder;
        o.withErrors = true;
        return o;
    }
    // Keep this order: process_ is initialised from the two members above it, and on destruction
    // it goes first, while its folder still exists.
    TemporaryDirectory folder_{"twweb"};
    std::uint16_t port_;
    ChildProcess process_;
};

class RemoteMachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test's body from running, so no test needs its own check
        // for sshd.
        if (!SshHost::isAvailable()) GTEST_SKIP() << "/usr/sbin/sshd is not installed";
    }

    // A host whose PATH finds bin's tarnwick.
    std::unique_ptr<SshHost> host(const RemoteBin& bin, bool passphrase = false) const {
        // An ASSERT cannot be used in a function that returns a value, so a host that is not ready
        // is reported as a failure and still handed back, with its log in the message.
        auto made = std::make_unique<SshHost>(SshHost::Options{bin.path(), passphrase});
        EXPECT_TRUE(made->isReady()) << made->log();
        return made;
    }

    // Control folder and ssh come from the host, so the calls reach the test's sshd. The
    // cancellation is passed on as a pointer: a caller must declare it before the machine, so that
    // it is destroyed later.
    static RemoteMachine machine(const SshHost& host, std::chrono::milliseconds deadline = 20s,
                                 const Cancellation* cancellation = nullptr,
                                 std::string destination = "devbox") {
        RemoteMachine::Options options;
        options.controlDirectory = host.controlDirectory();
        options.ssh = host.ssh();
        options.deadline = deadline;
        options.cancellation = cancellation;
        return RemoteMachine(std::move(destination), options);
    }

    // The pointer leads into listing.servers, so the listing has to outlive it: never pass a
    // temporary. Null means that no listed server holds the port.
    static const Server* on(const RemoteListing& listing, std::uint16_t port) {
        for (const auto& server : listing.servers)
            if (std::find(server.ports.begin(), server.ports.end(), port) != server.ports.end())
                return &server;
        return nullptr;
    }
};

TEST_F(RemoteMachineTest, ListsTheRemoteServersAsSsSeesThem) {
    const RemoteBin bin(TARNWICK_CLI);
    const auto sshHost = host(bin);
    WebServer web;
    const auto remote = machine(*sshHost);
    const auto listing = remote.list();
    ASSERT_TRUE(listing.isCurrent()) << listing.problem << "\n" << sshHost->log();
    EXPECT_EQ(listing.host, "devbox");
    ASSERT_TRUE(listing.listedAt.has_value());
    const auto* server = on(listing, web.port());
    ASSERT_NE(server, nullptr);
    // Comparing whole vectors also proves that the port has exactly one holder, and that it is the
    // pid in the listing.
    EXPECT_EQ(ssPids(web.port()), std::vector<pid_t>{server->pid});
    EXPECT_EQ(server->pid, web.pid());
    EXPECT_TRUE(server->kind.isServer());
    EXPECT_FALSE(server->isReachableFromNetwork);
    EXPECT_TRUE(server->startDate.has_value());
    // sshd itself listens there too, as ss says.
    const auto sshd = ssPids(sshHost->port());
    ASSERT_EQ(sshd.size(), 1u);
    // The listing may leave sshd out, so its pid is compared only where it has a row.
    if (const auto* listed = on(listing, sshHost->port())) {
        EXPECT_EQ(listed->pid, sshd.front());
    }

    // One shared connection, in a folder of this user's only.
    struct stat info {};
    ASSERT_EQ(::stat(sshHost->controlDirectory().c_str(), &info), 0);
    // The mask strips the file type from st_mode and leaves the permission bits: 0700 gives the
    // owner all rights and everyone else none.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    const auto master = sshHost->masterPid();
    EXPECT_GT(master, 0);
    EXPECT_TRUE(remote.list().isCurrent());
    // The same master pid after a second list shows that the connection was reused and not opened
    // again.
    EXPECT_EQ(sshHost->masterPid(), master);
}

TEST_F(RemoteMachineTest, AConnectionFolderWithSpacesAndPercentSigns) {
    const RemoteBin bin(TARNWICK_CLI);
    const auto sshHost = host(bin);
    RemoteMachine::Options options;
    // ssh splits option values at spaces and expands %C in a control path to a hash. Both must
    // reach it escaped, or the socket would land somewhere other than in the folder of this
    // literal name, where sockets() looks.
    options.controlDirectory = sshHost->directory() + "/a b%C";
    options.ssh = sshHost->ssh();
    const RemoteMachine remote("devbox", options);
    const auto listing = remote.list();
    ASSERT_TRUE(listing.isCurrent()) << listing.problem;
    // Reads the folder again on every call, so the same lambda serves both the check after
    // connecting and the wait after disconnecting. Entries that are not sockets do not count.
    auto sockets = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(options.controlDirectory))
            if (entry.is_socket()) names.push_back(entry.path().filename());
        return names;
    };
    EXPECT_EQ(sockets().size(), 1u);
    remote.disconnect();
    // The master may remove its socket a little after disconnect() returns, so the folder is
    // polled for up to 100 times 20 ms, 2 s.
    for (int i = 0; i < 100 && !sockets().empty(); ++i)
        std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(sockets().empty());
}

TEST_F(RemoteMachineTest, ForwardReachesTheRemoteServerAndIsReusedThenEnded) {
    const RemoteBin bin(TARNWICK_CLI);
    const auto sshHost = host(bin);
    WebServer web;
    const auto remote = machine(*sshHost);
    EXPECT_TRUE(remote.forwards().empty());

    const auto made = remote.forward(web.port());
    // The variant holds either the forward or the text of a problem. The streamed std::get runs
    // only when the assertion fails; on success it would throw, as there is no string to get.
    ASSERT_TRUE(std::holds_alternative<RemoteMachine::Forward>(made))
        << std::get<std::string>(made);
    const auto forward = std::get<RemoteMachine::Forward>(made);
    EXPECT_EQ(forward.remotePort, web.port());
    // The remote's port is taken here by the very server (the remote is this computer): another.
    EXPECT_NE(forward.localPort, web.port());
    // The server answers with a listing of its folder, so finding the marker's name proves that
    // the request went through the forward to this very server.
    EXPECT_NE(httpGet(forward.localPort).find("remote-marker.txt"), std::string::npos);
    // Bound on 127.0.0.1 only, by the shared connection.
    EXPECT_EQ(ssPids(forward.localPort), std::vector<pid_t>{sshHost->masterPid()});

    const auto again = remote.forward(web.port());
    ASSERT_TRUE(std::holds_alternative<RemoteMachine::Forward>(again));
    // Asking for a port that is already forwarded gives back the equal forward, local port
    // included, and adds no second one to forwards().
    EXPECT_EQ(std::get<RemoteMachine::Forward>(again), forward);
    EXPECT_EQ(remote.forwards(), std::vector<RemoteMachine::Forward>{forward});

    EXPECT_TRUE(remote.endForward(forward));
    // There is no polling here: the local port must be closed by the time endForward returns. A
    // second end of the same forward, below, has nothing left to end and returns false.
    EXPECT_TRUE(ssPids(forward.localPort).empty());
    EXPECT_TRUE(remote.forwards().empty());
    EXPECT_FALSE(remote.endForward(forward));

    // Ending the connection ends its forwards with it.
    const auto next = remote.forward(web.port());
    ASSERT_TRUE(std::holds_alternative<RemoteMachine::Forward>(next));
    remote.disconnect();
    // The master exits on its own time after disconnect(); masterPid() is 0 once it is gone.
    for (int i = 0; i < 100 && sshHost->masterPid() != 0; ++i)
        std::this_thread::sleep_for(20ms);
    EXPECT_EQ(sshHost->masterPid(), 0);
    EXPECT_TRUE(remote.forwards().empty());
}

TEST_F(RemoteMachineTest, ForwardReachesAServerListeningOnlyOnTheRemotesIpv6Loopback) {
    // What a dev server started for "localhost" does where that name is ::1 first (Node's):
    // the forward goes to the remote's own "localhost", whichever of its addresses answers.
    // As root the remote gets Debian's usual /etc/hosts; otherwise this computer's must do.
    const bool ownHosts = ::getuid() == 0;
    if (!ownHosts && !localhostIsIpv6Loopback()) GTEST_SKIP() << "\"localhost\" is not ::1 here";
    const RemoteBin bin(TARNWICK_CLI);
    SshHost::Options options{bin.path()};
    if (ownHosts) options.hosts = "::1 localhost ip6-localhost\n127.0.0.1 localhost\n";
    // Built directly, because host() has no way to pass the hosts text.
    SshHost sshHost(options);
    ASSERT_TRUE(sshHost.isReady()) << sshHost.log();
    WebServer web("::1");
    WebServer old; // and one on 127.0.0.1 alone still answers, as sshd tries the next address
    const auto remote = machine(sshHost);
    // Each server listens on just one of the two loopback addresses, so a forward fixed to either
    // address would fail for one of them.
    for (const auto* server : {&web, &old}) {
        const auto made = remote.forward(server->port());
        ASSERT_TRUE(std::holds_alternative<RemoteMachine::Forward>(made))
            << std::get<std::string>(made);
        EXPECT_NE(
            httpGet(std::get<RemoteMachine::Forward>(made).localPort).find("remote-marker.txt"),
            std::string::npos)
            << server->port();
    }
}

TEST_F(RemoteMachineTest, StopsThroughTheHost) {
    const RemoteBin bin(TARNWICK_CLI);
    const auto sshHost = host(bin);
    WebServer web;
    const auto remote = machine(*sshHost);
    const auto result = remote.stop(web.port(), false);
    EXPECT_EQ(result.state, RemoteListing::State::Current);
    EXPECT_EQ(result.status, 0) << result.message;
    EXPECT_NE(result.message.find("stopped"), std::string::npos) << result.message;
    // A killed child stays a zombie until its parent waits for it, and kill(pid, 0) still succeeds
    // on a zombie. Reaping it first makes the next check mean that the process is gone.
    web.process().wait(5s);
    EXPECT_NE(::kill(web.pid(), 0), 0);
    EXPECT_TRUE(ssPids(web.port()).empty());

    const auto nothing = remote.stop(web.port(), false);
    // The state tells whether the host answered, the status how the command there ended. Finding
    // nothing to stop is therefore a current answer with status 1.
    EXPECT_EQ(nothing.state, RemoteListing::State::Current);
    EXPECT_EQ(nothing.status, 1);
    EXPECT_NE(nothing.message.find("nothing"), std::string::npos) << nothing.message;
}

TEST_F(RemoteMachineTest, HostGoneKeepsTheLastListWithinTheDeadline) {
    const RemoteBin bin(TARNWICK_CLI);
    auto sshHost = host(bin);
    WebServer web;
    // The short deadline keeps the test quick. The limits of 4 s below leave one second beyond it
    // for ending the call.
    const auto remote = machine(*sshHost, 3s);
    const auto first = remote.list();
    ASSERT_TRUE(first.isCurrent()) << first.problem;

    // A machine that hangs: the call ends at its deadline.
    sshHost->signal(SIGSTOP);
    auto start = Clock::now();
    // The earlier listing is passed in, and a failed call must hand its servers and its listedAt
    // back unchanged, so that the age of the list stays true.
    const auto hung = remote.list(first);
    auto took = Clock::now() - start;
    sshHost->signal(SIGCONT);
    EXPECT_EQ(hung.state, RemoteListing::State::Unreachable);
    EXPECT_NE(hung.problem.find("did not answer within 3 s"), std::string::npos) << hung.problem;
    EXPECT_EQ(hung.servers, first.servers);
    EXPECT_EQ(hung.listedAt, first.listedAt);
    EXPECT_LT(took, 4s);

    // A machine that is gone: sshd and its sessions killed mid-session.
    sshHost->signal(SIGKILL);
    start = Clock::now();
    // This passes the failed listing and not the first one: servers and time must survive two
    // failures in a row.
    const auto gone = remote.list(hung);
    took = Clock::now() - start;
    EXPECT_EQ(gone.state, RemoteListing::State::Unreachable);
    EXPECT_FALSE(gone.problem.empty());
    // The problem has to fit on one line, even when ssh writes several.
    EXPECT_EQ(gone.problem.find('\n'), std::string::npos);
    EXPECT_EQ(gone.servers, first.servers);
    EXPECT_EQ(gone.listedAt, first.listedAt);
    EXPECT_LT(took, 4s);
    const auto stop = remote.stop(web.port(), false);
    EXPECT_EQ(stop.state, RemoteListing::State::Unreachable);
    EXPECT_NE(stop.status, 0);
    EXPECT_TRUE(std::holds_alternative<std::string>(remote.forward(web.port())));
}

TEST_F(RemoteMachineTest, CancellationEndsACallInFlight) {
    const RemoteBin bin(TARNWICK_CLI);
    const auto sshHost = host(bin);
    Cancellation cancellation;
    // With a deadline of 30 s, a call that ends in under 3 s can only have been ended by the
    // cancellation.
    const auto remote = machine(*sshHost, 30s, &cancellation);
    // This call opens the shared connection, so the one under test is waiting on an established
    // connection when sshd is stopped.
    ASSERT_TRUE(remote.list().isCurrent());
    sshHost->signal(SIGSTOP);
    // Cancels 300 ms in, when the main thread is blocked in list(). No ASSERT may stand between
    // here and join(): returning with a joinable std::thread terminates the program.
    std::thread quit([&] {
        std::this_thread::sleep_for(300ms);
        cancellation.cancel();
    });
    const auto start = Clock::now();
    const auto listing = remote.list();
    quit.join();
    sshHost->signal(SIGCONT);
    EXPECT_EQ(listing.state, RemoteListing::State::Unreachable);
    EXPECT_LT(Clock::now() - start, 3s);
}

TEST_F(RemoteMachineTest, AnOptionAsDestinationNeverRuns) {
    const RemoteBin bin(TARNWICK_CLI);
    const auto sshHost = host(bin);
    TemporaryDirectory scratch;
    const auto marker = scratch.path() + "/ran";
    // ssh runs a ProxyCommand through the shell to make its connection. Were this text read as an
    // option, touch would create the marker, so a missing marker at the end shows that nothing
    // ran.
    const std::string injected = "-oProxyCommand=touch " + marker;
    const auto remote = machine(*sshHost, 5s, nullptr, injected);
    const auto listing = remote.list();
    EXPECT_FALSE(listing.isCurrent());
    EXPECT_NE(listing.problem.find("starts with '-'"), std::string::npos) << listing.problem;
    // The other calls that use the destination must refuse it as well, not only list().
    EXPECT_TRUE(std::holds_alternative<std::string>(remote.forward(80)));
    EXPECT_NE(remote.stop(80, true).status, 0);
    remote.disconnect();
    EXPECT_NE(::access(marker.c_str(), F_OK), 0);
}

TEST_F(RemoteMachineTest, KeyWithPassphraseFailsWithoutAPrompt) {
    const RemoteBin bin(TARNWICK_CLI);
    const auto sshHost = host(bin, true);
    TemporaryDirectory scratch;
    const auto marker = scratch.path() + "/asked";
    const auto askpass = scratch.path() + "/askpass";
    // Were ssh to run this helper, the marker would appear and the helper would print a word as
    // the passphrase.
    std::ofstream(askpass) << "#!/bin/sh\ntouch " << marker << "\necho secret\n";
    ::chmod(askpass.c_str(), 0755);
    // Everything that would make ssh ask a helper program for the passphrase.
    ::setenv("SSH_ASKPASS", askpass.c_str(), 1);
    ::setenv("SSH_ASKPASS_REQUIRE", "force", 1);
    ::setenv("DISPLAY", ":0", 1);
    const auto start = Clock::now();
    const auto listing = machine(*sshHost, 10s).list();
    const auto took = Clock::now() - start;
    ::unsetenv("SSH_ASKPASS");
    ::unsetenv("SSH_ASKPASS_REQUIRE");
    ::unsetenv("DISPLAY");
    EXPECT_EQ(listing.state, RemoteListing::State::Unreachable);
    EXPECT_NE(listing.problem.find("Permission denied"), std::string::npos) << listing.problem;
    // Half the deadline of 10 s: the call must end because the key was refused, not because time
    // ran out while something waited for input.
    EXPECT_LT(took, 5s);
    EXPECT_NE(::access(marker.c_str(), F_OK), 0);
}

TEST_F(RemoteMachineTest, RemoteWithoutTarnwickOrWithAnotherReply) {
    struct Case {
        const char* name;
        const char* script; // empty: no tarnwick there at all
        RemoteListing::State state;
        const char* problem;
    };
    // In the endless case yes repeats "[1," and a newline, 4 bytes a line, so the limit of 4 MiB
    // is passed after 1,048,576 lines. The old tarnwick writes only to stderr, and its words must
    // turn up in the problem.
    const Case cases[] = {
        {"none", nullptr, RemoteListing::State::NoTarnwick, "install it there"},
        {"not JSON", "echo 'PORT PID'", RemoteListing::State::BadReply, "list of servers"},
        {"an object", "echo '{\"pid\": 1}'", RemoteListing::State::BadReply, "list of servers"},
        {"an old tarnwick", "echo 'unknown option for list: --json' >&2; exit 2",
         RemoteListing::State::BadReply, "unknown option for list: --json"},
        {"endless", "exec yes '[1,'", RemoteListing::State::BadReply, "more than 4 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RemoteBin bin;
        // A null script leaves the folder empty, which makes the case without tarnwick.
        if (c.script) bin.script(c.script);
        const auto sshHost = host(bin);
        // A previous list of one server on port 3000. Each failing case must return it as it was,
        // whatever the reply held.
        RemoteListing previous;
        previous.servers.push_back(Server{});
        previous.servers.back().ports = {3000};
        const auto listing = machine(*sshHost).list(previous);
        EXPECT_EQ(listing.state, c.state);
        EXPECT_NE(listing.problem.find(c.problem), std::string::npos) << listing.problem;
        EXPECT_EQ(listing.servers, previous.servers);
    }
}

} // namespace
