// The command line on a remote machine (--host) through a real sshd on loopback, with the
// test's tarnwick on its PATH and an ssh on the command's PATH that notes every run.
#include "support/ChildProcess.h"
#include "support/FreePort.h"
#include "support/Loopback.h"
#include "support/SshHost.h"
#include "support/TemporaryDirectory.h"

#include <arpa/inet.h>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

struct Outcome {
    int status;
    std::string out, err;
};

// A file that cannot be opened gives an empty string, which the wait for the browser script relies
// on.
std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Gives each test its own home, its own directory for the remote PATH and its own sshd; tarnwick()
// runs the built program locally against that host.
class RemoteCommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        // The skip returns from SetUp before host is made, and gtest then leaves out the test
        // body, so the null host is never used.
        if (!SshHost::isAvailable()) GTEST_SKIP() << "/usr/sbin/sshd is not installed";
        ::symlink(TARNWICK_CLI, (remoteBin.path() + "/tarnwick").c_str());
        host = std::make_unique<SshHost>(SshHost::Options{remoteBin.path(), false});
        ASSERT_TRUE(host->isReady()) << host->log();
    }

    // Standard output and standard error apart: the error goes to a file.
    Outcome tarnwick(const std::vector<std::string>& arguments,
                     const std::vector<std::string>& environment = {}) const {
        const auto errors = home.path() + "/errors";
        // The program's path becomes $0 and the arguments $1, $2 and so on, so two arguments give
        // exec "$0" "$1" "$2". The quotes hand over arguments with spaces, newlines or nothing in
        // them unsplit, which the refused destinations need, and exec makes the exit status the
        // program's own.
        std::string command = "exec \"$0\"";
        for (std::size_t i = 0; i < arguments.size(); ++i)
            command += " \"$" + std::to_string(i + 1) + "\"";
        command += " 2>" + errors;
        std::vector<std::string> argv{"sh", "-c", command, TARNWICK_CLI};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        ChildProcess::Options options;
        // The host's wrapper directory stands first in PATH, so the ssh that notes its runs is
        // found before the system's.
        options.environment = {"HOME=" + home.path(), "XDG_CONFIG_HOME=" + home.path() + "/.config",
                               "XDG_CACHE_HOME=" + home.path() + "/.cache",
                               "XDG_RUNTIME_DIR=" + host->runtimeDirectory(),
                               "PATH=" + host->wrapperDirectory() + ":" + std::getenv("PATH")};
        options.environment.insert(options.environment.end(), environment.begin(),
                                   environment.end());
        ChildProcess process(argv, options);
        // The output is read to its end before the wait, since a program blocked on a full pipe
        // would not exit. The error file is read last, when its writer has gone.
        auto out = process.readAll(60s);
        const int status = process.wait(60s);
        return {status, std::move(out), slurp(errors)};
    }

    // Members are destroyed in reverse order, so the host goes while both directories are still
    // there.
    TemporaryDirectory home{"twhome"};
    TemporaryDirectory remoteBin{"twbin"};
    std::unique_ptr<SshHost> host;
};

// The steps share one web server and build on each other: it is listed, forwarded and opened while
// it runs, then stopped, and the later commands must find nothing on its port.
TEST_F(RemoteCommandLine, ListsForwardsOpensAndStopsThroughTheHost) {
    TemporaryDirectory site{"twsite"};
    // http.server answers / with a directory listing, so this file name proves that the forwarded
    // port leads to this very server.
    std::ofstream(site.path() + "/remote-marker.txt") << "served there\n";
    const auto port = freePort();
    const auto portText = std::to_string(port);
    auto options = ChildProcess::Options::leadingGroup();
    options.directory = site.path();
    options.withErrors = true;
    ChildProcess web({"python3", "-m", "http.server", portText, "--bind", "127.0.0.1"}, options);
    // Waits up to 200 times 25 ms, 5 seconds, for Python to bind the port; a server that never
    // came up shows in the list assertions below.
    for (int i = 0; i < 200 && !acceptsConnections(port); ++i)
        std::this_thread::sleep_for(25ms);

    const auto json = tarnwick({"list", "--host", "devbox", "--json", portText});
    ASSERT_EQ(json.status, 0) << json.err;
    const auto listed = nlohmann::json::parse(json.out, nullptr, false);
    ASSERT_TRUE(listed.is_array()) << json.out;
    ASSERT_EQ(listed.size(), 1u) << json.out;
    EXPECT_EQ(listed[0]["pid"], web.pid());
    EXPECT_EQ(listed[0]["ports"], nlohmann::json::array({port}));
    const auto table = tarnwick({"list", "--all", "--host=devbox"});
    EXPECT_EQ(table.status, 0) << table.err;
    EXPECT_NE(table.out.find(portText + " "), std::string::npos) << table.out;
    EXPECT_NE(table.out.find(std::to_string(web.pid())), std::string::npos) << table.out;

    const auto forward = tarnwick({"forward", "--host", "devbox", portText});
    ASSERT_EQ(forward.status, 0) << forward.err;
    ASSERT_TRUE(forward.out.starts_with("http://localhost:")) << forward.out;
    const auto local = static_cast<std::uint16_t>(std::atoi(forward.out.c_str() + 17));
    EXPECT_TRUE(acceptsConnections(local));
    ChildProcess curl(std::vector<std::string>{
        "python3", "-c",
        "import urllib.request,sys; print(urllib.request.urlopen(sys.argv[1], "
        "timeout=10).read().decode())",
        "http://127.0.0.1:" + std::to_string(local) + "/"});
    EXPECT_NE(curl.readAll(20s).find("remote-marker.txt"), std::string::npos);
    EXPECT_EQ(tarnwick({"forward", "--host", "devbox", portText}).out, forward.out); // reused

    // open forwards the same way, then hands the local URL to the browser.
    const auto opened = home.path() + "/opened";
    const auto browser = home.path() + "/browser";
    // echo ends the URL with a newline, as the forward command's output does, so the two can be
    // compared whole below.
    std::ofstream(browser) << "#!/bin/sh\necho \"$1\" > " << opened << "\n";
    ::chmod(browser.c_str(), 0755);
    const auto open = tarnwick({"open", "--host", "devbox", portText}, {"BROWSER=" + browser});
    EXPECT_EQ(open.status, 0) << open.err;
    for (int i = 0; i < 100 && slurp(opened).empty(); ++i)
        std::this_thread::sleep_for(20ms);
    EXPECT_EQ(slurp(opened), forward.out);

    const auto stop = tarnwick({"stop", "--host", "devbox", portText});
    EXPECT_EQ(stop.status, 0) << stop.err;
    EXPECT_TRUE(stop.out.starts_with("devbox: stopped ")) << stop.out;
    web.wait(5s);
    // Signal 0 only probes the pid. It would still succeed on a zombie, so the wait has to reap
    // the server first.
    EXPECT_NE(::kill(web.pid(), 0), 0);
    const auto again = tarnwick({"stop", "--host", "devbox", portText});
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("devbox: tarnwick: nothing of yours listens on port " + portText),
              std::string::npos)
        << again.err;
    const auto listedGone = tarnwick({"list", "--host", "devbox", portText});
    EXPECT_EQ(listedGone.status, 1);
    EXPECT_TRUE(listedGone.out.empty()) << listedGone.out;
    EXPECT_EQ(listedGone.err,
              "tarnwick: nothing of yours listens on port " + portText + " on devbox\n");
    const auto gone = tarnwick({"forward", "--host", "devbox", portText});
    EXPECT_EQ(gone.status, 1);
    EXPECT_EQ(gone.err, "tarnwick: nothing of yours listens on port " + portText + " on devbox\n");
}

// Six destinations by five commands make 30 runs, with --host spelled both ways and placed before
// or after the port. The expected status is 2, where a remote command that fails gives 1.
TEST_F(RemoteCommandLine, RefusesADestinationThatIsNoneAndRunsNothing) {
    const auto marker = home.path() + "/ran";
    // The first would create the marker file if ssh took it for an option. The others are an
    // option too, hide one behind a space or a newline, carry a control byte or are empty.
    const std::string destinations[] = {
        "-oProxyCommand=touch " + marker, "-oProxyCommand=touch", "devbox -oProxyCommand=touch",
        "devbox\n-oProxyCommand=touch",   "dev\x1b]0;box",        ""};
    for (const auto& destination : destinations) {
        for (const auto& command :
             std::vector<std::vector<std::string>>{{"list", "--host", destination},
                                                   {"list", "--host=" + destination, "--json"},
                                                   {"stop", "--force", "--host", destination, "80"},
                                                   {"forward", "--host", destination, "80"},
                                                   {"open", "80", "--host", destination}}) {
            SCOPED_TRACE(command.front() + " " + destination);
            const auto run = tarnwick(command);
            EXPECT_EQ(run.status, 2);
            EXPECT_TRUE(run.out.empty());
            EXPECT_TRUE(run.err.starts_with("tarnwick: --host: the remote machine's name "))
                << run.err;
        }
    }
    // The count proves that the names were refused before ssh was started, not by ssh itself.
    EXPECT_EQ(host->sshRuns(), 0);
    EXPECT_NE(::access(marker.c_str(), F_OK), 0);
}

TEST_F(RemoteCommandLine, AHostGoneOrWithoutTarnwickIsOneLineAndAFailure) {
    // This success shows that the link works, so the next failure comes from removing it.
    ASSERT_EQ(tarnwick({"list", "--host", "devbox"}).status, 0);
    ::unlink((remoteBin.path() + "/tarnwick").c_str());
    const auto none = tarnwick({"list", "--host", "devbox"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "tarnwick: Tarnwick is not installed on devbox: install it there (its "
                        "package puts tarnwick in /usr/bin)\n");

    host->signal(SIGKILL);
    for (const auto& command : std::vector<std::vector<std::string>>{
             {"list", "--host", "devbox"}, {"stop", "--host", "devbox", "80"}}) {
        const auto run = tarnwick(command);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.out.empty()) << run.out;
        EXPECT_TRUE(run.err.starts_with("tarnwick: ")) << run.err;
        // One newline means one line: whatever ssh prints about the lost connection must not come
        // through as extra lines.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

} // namespace
