// Runs the real tarnwick binary against real servers started by the test.
#include "core/engines/FakeEngine.h"
#include "support/ChildProcess.h"
#include "support/SignalRecord.h"
#include "support/TemporaryDirectory.h"
#include "support/TestListener.h"
#include "tarnwick/naming/Describer.h"
#include "tarnwick/scan/ProcessReader.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>

using namespace tarnwick;
using Entries = std::multiset<std::string>;

namespace {

// The result of one finished run. Both streams share a single string, so a test can compare the
// whole text only when one stream is written to; when both are, it looks for a substring or
// compares the lines without regard to order.
struct Outcome {
    int status;
    std::string output; // standard output and standard error together
};

// Each test gets a home directory of its own, so the settings, the cache and the engine socket the
// command line finds under HOME are the test's. The processes it scans are still those of the
// whole computer: other servers may turn up in any listing, which is why tests look up their own
// by pid or port instead of counting rows.
class CommandLine : public ::testing::Test {
protected:
    // Runs the command line to its end. The arguments are taken by value because the program's
    // path is put in front of them.
    Outcome tarnwick(std::vector<std::string> arguments,
                     const std::vector<std::string>& extraEnvironment = {}) const {
        arguments.insert(arguments.begin(), TARNWICK_CLI);
        ChildProcess::Options options;
        options.withErrors = true;
        options.environment = {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config",
                               "XDG_CACHE_HOME=" + home + "/.cache"};
        // The order goes from general to particular: the fixed entries, then the test's, then this
        // one call's. A name may come twice, as when a call passes its own XDG_CACHE_HOME, and the
        // particular value then stands last.
        options.environment.insert(options.environment.end(), environment.begin(),
                                   environment.end());
        options.environment.insert(options.environment.end(), extraEnvironment.begin(),
                                   extraEnvironment.end());
        ChildProcess process(arguments, options);
        // Output is drained before the exit status is collected. The other way round, a child that
        // had filled the pipe would wait for a reader while the test waited for the child.
        auto output = process.readAll();
        return {process.wait(), std::move(output)};
    }

    // Returns the parsed listing of a run that has to succeed. Runs meant to end with another
    // status, such as a named port nobody listens on, must call tarnwick() directly, or the
    // expectation here fails.
    nlohmann::json listed(const std::vector<std::string>& extra = {}) const {
        std::vector<std::string> arguments{"list", "--json"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        const auto run = tarnwick(arguments);
        EXPECT_EQ(run.status, 0) << run.output;
        // With exceptions off, text that is not JSON gives a discarded value instead of a throw.
        // Standard error is part of the text, so a warning printed beside the array also spoils
        // the parse.
        return nlohmann::json::parse(run.output, nullptr, false);
    }

    // Finds a server by its main pid and returns a copy of its object. Pids that appear only under
    // "workers" are not searched.
    static nlohmann::json entry(const nlohmann::json& list, pid_t pid) {
        for (const auto& server : list)
            if (server.value("pid", 0) == pid) return server;
        // This converts to a JSON null, which callers test with is_null() to tell that a process
        // is not listed.
        return nullptr;
    }

    // A port that was free a moment ago.
    static std::string freePort() {
        // Port 0 lets the kernel choose. The probe leaves scope as the function returns, so the
        // port is not reserved: start the server that wants it soon afterwards.
        SignalRecord record;
        ChildProcess probe(TestListener::arguments(record, {"--listen", "127.0.0.1:0"}));
        return TestListener::ready(probe).ports.at(0);
    }

    // Scans until the process is listed (with --all), as a server takes a moment to listen.
    nlohmann::json listedEventually(pid_t pid) const {
        // A default-made JSON value is null, so the loop runs at least once. It sleeps at most 100
        // times 50 ms, 5 s in all besides the scans, and then returns null, so callers have to
        // check before they read fields.
        nlohmann::json server;
        for (int i = 0; i < 100 && server.is_null(); ++i) {
            server = entry(listed({"--all"}), pid);
            if (server.is_null()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return server;
    }

    // Has to be declared before home: members are initialized in the order of declaration, and
    // home is read from this directory's path.
    TemporaryDirectory temporary{"tarnwick-home"};
    const std::string home = temporary.path();
    // Set this before the first run that needs it, as every later call of tarnwick() in the test
    // passes it on. Servers the test starts itself through ChildProcess do not get it.
    std::vector<std::string> environment; // more NAME=value entries for the command line
};

// The user's listening (pid, port) pairs as ss sees them, system processes left out.
std::set<std::pair<long, long>> fromSs() {
    // A set, because one process may listen on the same port for IPv4 and IPv6: ss prints two
    // lines, and both become the same pair.
    std::set<std::pair<long, long>> pairs;
    // No header, listening sockets only, TCP, numeric ports, and the owning processes. Numeric
    // output matters, since the port is read with stol below.
    ChildProcess ss({"ss", "-Hltnp"});
    std::istringstream lines(ss.readAll());
    ss.wait();
    const std::regex pidPattern("pid=([0-9]+)");
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string state, receive, send, local;
        fields >> state >> receive >> send >> local;
        const long port = std::stol(local.substr(local.rfind(':') + 1));
        // One line names every process that holds the socket, so a server with one forked worker
        // gives two pairs for its port. A line without a pid, as for a socket whose owner ss may
        // not see, gives none.
        for (std::sregex_iterator it(line.begin(), line.end(), pidPattern), end; it != end; ++it) {
            const auto pid = std::stoi((*it)[1]);
            const auto process = ProcessReader::read(pid);
            // A process may have ended since ss ran, and then there is nothing to read. Other
            // users' processes and the test's own are left out as well, so that the set can equal
            // what the listing shows.
            if (!process || process->uid != ::getuid() || pid == ::getpid()) continue;
            if (Describer::kind(*process).isSystem()) continue;
            // A container engine's helpers are one row of their engine (a test may run one).
            if (Describer::engineOfHelper(process->executablePath, process->name)) continue;
            pairs.emplace(pid, port);
        }
    }
    return pairs;
}

// Flattens a JSON listing into the form fromSs() returns, so that the two can be compared
// directly. Whatever one side leaves out, the other has to leave out too.
std::set<std::pair<long, long>> pairsOf(const nlohmann::json& list) {
    std::set<std::pair<long, long>> pairs;
    for (const auto& server : list) {
        const auto& app = server["app"];
        // "app" is null for a plain server, so its type is checked before the path is read. Only
        // the path is at hand here, hence the empty process name.
        if (app.is_object() && Describer::engineOfHelper(app["bundlePath"].get<std::string>(), ""))
            continue;
        for (const auto& port : server["ports"]) {
            pairs.emplace(server["pid"].get<long>(), port.get<long>());
            // ss reports workers as holders of the same socket, while the listing folds them into
            // one row. A server with two workers and one port therefore gives three pairs.
            for (const auto& worker : server["workers"]) // they hold the server's sockets
                pairs.emplace(worker.get<long>(), port.get<long>());
        }
    }
    return pairs;
}

} // namespace

TEST_F(CommandLine, ListNamesRealServers) {
    const auto web = home + "/repo/web";
    // The title expected below joins the directory that holds .git and the one below it that holds
    // package.json, so the server must run in the inner one.
    std::filesystem::create_directories(web);
    std::filesystem::create_directories(home + "/repo/.git");
    std::ofstream(web + "/package.json") << "{}";
    ChildProcess http({"python3", "-m", "http.server", "0", "--bind", "127.0.0.1"},
                      ChildProcess::Options::inDirectory(web));
    SignalRecord record;
    ChildProcess both(
        TestListener::arguments(record, {"--listen", "127.0.0.1:0", "--listen", "0.0.0.0:0"}));
    const auto [bothPID, bothPorts] = TestListener::ready(both);
    ASSERT_EQ(bothPorts.size(), 2u);

    // http.server does not announce itself with the listener's ready line, so the listing is
    // polled instead. This is not listedEventually(), because that asks with --all and the server
    // has to show in the plain listing.
    nlohmann::json server;
    for (int i = 0; i < 100 && server.is_null(); ++i) {
        server = entry(listed(), http.pid());
        if (server.is_null()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_FALSE(server.is_null());
    EXPECT_EQ(server["title"], "repo \u203A web");
    EXPECT_EQ(server["command"], "http.server");
    EXPECT_EQ(server["projectPath"], web);
    EXPECT_EQ(server["kind"], "server");
    EXPECT_EQ(server["app"], nullptr);
    EXPECT_EQ(server["isReachableFromNetwork"], false);
    // The server was started without a group of its own, so it stays in the group it inherited
    // from the test.
    EXPECT_EQ(server["groupID"], ::getpgrp());
    EXPECT_EQ(server["address"], nullptr);
    EXPECT_EQ(server["url"], "http://localhost:" + std::to_string(server["ports"][0].get<int>()));
    EXPECT_TRUE(std::regex_match(server["startDate"].get<std::string>(),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")));
    EXPECT_EQ(server["containers"], nlohmann::json::array());

    const auto two = entry(listed(), bothPID);
    ASSERT_FALSE(two.is_null());
    EXPECT_EQ(two["ports"].size(), 2u);
    EXPECT_EQ(two["isReachableFromNetwork"], true);
    EXPECT_EQ(two["title"], "listener.py");
    EXPECT_EQ(two["command"], nullptr);

    // The table: one row per server, the network mark, the uptime.
    const auto table = tarnwick({"list"});
    EXPECT_EQ(table.status, 0);
    std::istringstream rows(table.output);
    // Without this flag the checks inside the loop would pass unnoticed if no row matched. The
    // spaces around the pid keep 123 from matching 1234.
    bool sawRow = false;
    for (std::string row; std::getline(rows, row);)
        if (row.find(" " + std::to_string(bothPID) + " ") != std::string::npos) {
            sawRow = true;
            // The row begins with the lower port. The ports are strings, and text order agrees
            // with number order for ports of equal length, such as 40100 and 40200.
            EXPECT_TRUE(row.starts_with(bothPorts[0] < bothPorts[1] ? bothPorts[0] : bothPorts[1]))
                << row;
            EXPECT_NE(row.find("*"), std::string::npos) << row;
            EXPECT_NE(row.find("just now"), std::string::npos) << row;
        }
    EXPECT_TRUE(sawRow) << table.output;
}

TEST_F(CommandLine, ListAgreesWithSs) {
    SignalRecord record;
    ChildProcess one(
        TestListener::arguments(record, {"--listen", "127.0.0.1:0", "--listen", "[::1]:0"}));
    // The worker makes this server hold its socket in two processes, which checks that the workers
    // in the listing and the pids ss prints for one socket come to the same pairs.
    ChildProcess two(TestListener::arguments(record, {"--listen", "0.0.0.0:0", "--workers", "1"}),
                     ChildProcess::Options::leadingGroup());
    TestListener::ready(one);
    TestListener::ready(two);
    // Other processes may come and go meanwhile; agreement in one of a few tries is enough.
    std::set<std::pair<long, long>> ours, theirs;
    for (int attempt = 0; attempt < 5; ++attempt) {
        // The two snapshots cannot be taken at the same instant, so both are renewed on each try;
        // keeping an old one would carry a passing difference into the next comparison. If no try
        // agrees, the last two sets are what the failure prints.
        ours = pairsOf(listed({"--all"}));
        theirs = fromSs();
        if (ours == theirs) break;
    }
    EXPECT_EQ(ours, theirs);
    // Two ports in one process make two pairs, and one port held by a server and its worker makes
    // two more. The bound also rules out agreement between two empty sets; other servers of the
    // user may raise the number.
    EXPECT_GE(ours.size(), 4u);
}

TEST_F(CommandLine, ListHonoursThePanelsSettingsAndNeverWritesThem) {
    SignalRecord record;
    ChildProcess server(
        TestListener::arguments(record, {"--listen", "127.0.0.1:0", "--listen", "127.0.0.1:0"}));
    const auto [pid, ports] = TestListener::ready(server);
    ASSERT_EQ(ports.size(), 2u);
    std::filesystem::create_directories(home + "/.config/tarnwick");
    const auto settings = home + "/.config/tarnwick/defaults.json";
    const auto text = R"({"hiddenPorts": [)" + ports[0] + ", " + ports[1] + "]}";
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the command line reads it. Keeping a named stream open could leave it in the buffer.
    std::ofstream(settings) << text;
    // What a writer killed mid-write left: only a write tidies it away, and listing never writes.
    const pid_t gone = ::fork();
    // The child leaves with _exit so that it neither flushes the test's copied buffers nor runs
    // its exit handlers.
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    // The child has been reaped by now, so the file name carries the pid of a process that no
    // longer exists, as a killed writer's would.
    const auto leftover = settings + ".tmp." + std::to_string(gone) + ".a1B2c3";
    std::ofstream(leftover) << "{";

    EXPECT_TRUE(entry(listed(), pid).is_null()); // every port hidden: the server is not shown
    // --all brings back the ports as well as the row, so both are there although the settings hide
    // both.
    EXPECT_EQ(entry(listed({"--all"}), pid)["ports"].size(), 2u);

    std::ofstream(settings) << R"({"hiddenPorts": [)" + ports[0] + "]}";
    const auto shown = entry(listed(), pid);
    ASSERT_FALSE(shown.is_null());
    // Hiding works port by port: with the first one hidden the server stays, and shows just the
    // second.
    EXPECT_EQ(shown["ports"], nlohmann::json::array({std::stoi(ports[1])}));

    std::ofstream(settings) << "{ not json";
    EXPECT_FALSE(entry(listed(), pid).is_null()); // unreadable settings: the defaults
    // The broken text has to survive the listing byte for byte, with no copy set aside as ".bad"
    // and the leftover still in place. Any of these changes would mean that a listing had written.
    std::ifstream after(settings);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), {}), "{ not json");
    EXPECT_FALSE(std::filesystem::exists(settings + ".bad"));
    EXPECT_TRUE(std::filesystem::exists(leftover));

    // A FIFO no one writes to: the listing still ends, with the defaults.
    std::filesystem::remove(settings);
    // Opening a FIFO for reading normally blocks until someone opens it for writing, so a listing
    // that opened its settings in the ordinary way would never end here.
    ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0);
    EXPECT_FALSE(entry(listed(), pid).is_null());
    EXPECT_TRUE(std::filesystem::is_fifo(settings));
}

TEST_F(CommandLine, ListHidesByNameAndNamedPortsShowWhateverIsHidden) {
    SignalRecord record;
    ChildProcess one(
        TestListener::arguments(record, {"--listen", "127.0.0.1:0", "--listen", "127.0.0.1:0"}));
    ChildProcess two(TestListener::arguments(record, {"--listen", "127.0.0.1:0"}));
    const auto [onePID, onePorts] = TestListener::ready(one);
    const auto [twoPID, twoPorts] = TestListener::ready(two);
    ASSERT_EQ(onePorts.size(), 2u);
    ASSERT_EQ(twoPorts.size(), 1u);
    // Both are titled "listener.py": the name hides both, and what is not a name is skipped.
    std::filesystem::create_directories(home + "/.config/tarnwick");
    std::ofstream(home + "/.config/tarnwick/defaults.json")
        << R"({"hiddenPorts": [)" + onePorts[0] + R"(], "hiddenTitles": [7, "", "listener.py"]})";
    // Compares which servers are listed without regard to the order of the rows.
    const auto pids = [](const nlohmann::json& list) {
        std::set<pid_t> found;
        for (const auto& server : list)
            found.insert(server["pid"].get<pid_t>());
        return found;
    };
    // The listing with --all comes first to prove that both servers can be seen at all; otherwise
    // their absence from the plain one would prove nothing.
    const auto all = listed({"--all"});
    EXPECT_FALSE(entry(all, onePID).is_null());
    EXPECT_FALSE(entry(all, twoPID).is_null());
    const auto shown = listed();
    EXPECT_TRUE(entry(shown, onePID).is_null());
    EXPECT_TRUE(entry(shown, twoPID).is_null());

    // A port named is shown whole, its hidden port and hidden name notwithstanding; nothing else.
    const auto named = listed({onePorts[0]});
    // An exact count is possible here, because naming a port keeps the user's other servers out of
    // the result.
    ASSERT_EQ(named.size(), 1u) << named;
    EXPECT_EQ(named[0]["pid"], onePID);
    EXPECT_EQ(named[0]["ports"].size(), 2u);
    // Ports and options may be mixed in any order. The port given twice and the two servers it is
    // spread over still come to one row each.
    EXPECT_EQ(pids(listed({twoPorts[0], "--all", onePorts[1], twoPorts[0]})),
              (std::set<pid_t>{onePID, twoPID}));
    const auto free = freePort();
    // A named port with nothing on it does not fail the run as long as another one matches:
    // listed() expects status 0 here.
    EXPECT_EQ(pids(listed({free, twoPorts[0]})), std::set<pid_t>{twoPID});
    const auto table = tarnwick({"list", onePorts[1]});
    EXPECT_EQ(table.status, 0);
    EXPECT_NE(table.output.find(" " + std::to_string(onePID) + " "), std::string::npos)
        << table.output;
    EXPECT_EQ(table.output.find(" " + std::to_string(twoPID) + " "), std::string::npos)
        << table.output;

    // Nothing on any of them: one line on standard error, and for JSON still an array.
    const auto other = freePort();
    const auto nothing = tarnwick({"list", free});
    EXPECT_EQ(nothing.status, 1);
    EXPECT_EQ(nothing.output, "tarnwick: nothing of yours listens on port " + free + "\n");
    // This has to go through tarnwick(), since the expected status is 1.
    const auto none = tarnwick({"list", "--json", free, other});
    EXPECT_EQ(none.status, 1);
    std::istringstream lines(none.output);
    // The array and the message come through different streams, and their order in the joined text
    // is not part of what is tested. A multiset ignores the order but would still notice a line
    // printed twice.
    std::multiset<std::string> said;
    for (std::string line; std::getline(lines, line);)
        said.insert(line);
    EXPECT_EQ(said,
              (std::multiset<std::string>{"[]", "tarnwick: nothing of yours listens on port " +
                                                    free + " or " + other}));
}

TEST_F(CommandLine, ListNamedPortOfAContainer) {
    // One engine helper (a copy of Python named as Podman's) holds the ports of two containers;
    // asking for one port shows the engine with that container alone.
    const auto helperProgram = home + "/engine/rootlessport";
    std::filesystem::create_directories(home + "/engine");
    std::filesystem::create_directories(home + "/.docker/run");
    // It has to be a copy: for a symbolic link the kernel reports the target as the running
    // program, and the process would then be seen as plain Python.
    std::filesystem::copy_file(std::filesystem::canonical("/usr/bin/python3"), helperProgram);
    // The script prints the same ready line as the test listener, which lets TestListener::ready()
    // read its pid and ports. It prints only after both sockets listen, so no polling is needed.
    ChildProcess helper({helperProgram, "-c", R"(
import os, socket, time
sockets = [socket.socket() for _ in range(2)]
for s in sockets:
    s.bind(("127.0.0.1", 0))
    s.listen()
print("ready", os.getpid(), *(s.getsockname()[1] for s in sockets), flush=True)
time.sleep(600)
)"});
    const auto [helperPID, ports] = TestListener::ready(helper);
    ASSERT_EQ(ports.size(), 2u);
    // Builds one element of the engine's container listing. The port is inserted without quotes,
    // because PublicPort has to be a JSON number.
    const auto container = [](const std::string& id, const std::string& name,
                              const std::string& port) {
        return R"({"Id": ")" + id + R"(", "Names": ["/)" + name +
               R"("], "State": "running", "Ports": [{"PublicPort": )" + port +
               R"(, "Type": "tcp"}]})";
    };
    FakeEngine engine("HTTP/1.0 200 OK\r\n\r\n[" + container("c0ffee", "shop-web", ports[0]) +
                          ", " + container("d00d", "shop-db", ports[1]) + "]",
                      {}, home + "/.docker/run/docker.sock");

    const auto named = listed({ports[1]}); // without --containers: a named port asks the engines
    ASSERT_EQ(named.size(), 1u) << named;
    EXPECT_EQ(named[0]["pid"], helperPID);
    // A plain server is shown with all its ports when one is named, but the helper's row is cut
    // down to the port asked for, as its other port belongs to another container.
    EXPECT_EQ(named[0]["ports"], nlohmann::json::array({std::stoi(ports[1])}));
    ASSERT_EQ(named[0]["containers"].size(), 1u) << named;
    EXPECT_EQ(named[0]["containers"][0]["name"], "shop-db");
    EXPECT_EQ(listed({ports[0], ports[1]})[0]["containers"].size(), 2u);

    // An engine that fails its listing: what the command line has is printed, and which engine
    // did not answer is said apart from it.
    engine.answerWith("HTTP/1.0 500 Internal Server Error\r\n\r\n{}");
    const auto failed = tarnwick({"list", "--all", "--containers"});
    // A silent engine is no failure of the listing itself: the status stays 0 and the notice is
    // the only sign of it.
    EXPECT_EQ(failed.status, 0) << failed.output;
    EXPECT_NE(failed.output.find("tarnwick: the container engine at " + home +
                                 "/.docker/run/docker.sock did not answer in time; its "
                                 "containers are not listed\n"),
              std::string::npos)
        << failed.output;
    // Values, not std::minmax's references to the temporaries it was given.
    const int first = std::stoi(ports[0]), second = std::stoi(ports[1]);
    // The table prints a server's ports in ascending order, joined by a comma, as in
    // "40100,40200", while the kernel may have handed them out in either order.
    const int low = std::min(first, second), high = std::max(first, second);
    EXPECT_NE(failed.output.find(std::to_string(low) + "," + std::to_string(high)),
              std::string::npos)
        << failed.output; // the helper's row, its containers unknown
    // The containers seen in the earlier runs must not come back from anywhere once the engine
    // stops answering.
    EXPECT_EQ(failed.output.find("shop-web"), std::string::npos) << failed.output;
}

TEST_F(CommandLine, BadInputAndExitStatus) {
    // Status 2 is for input that cannot be used, status 1 for a proper request with nothing to act
    // on. 65536 is one above the highest port, and 99999999999 does not fit a 32-bit pid.
    // 2147483647 does fit, yet lies above any pid Linux hands out, so it is looked up and not
    // found. "-5" begins with a dash and is taken for an option before anyone asks whether it is a
    // port.
    const struct {
        std::vector<std::string> arguments;
        int status;
        const char* says;
    } cases[] = {
        {{"stop"}, 2, "needs at least one port"},
        {{"stop", "0"}, 2, "not a port"},
        {{"stop", "65536"}, 2, "not a port"},
        {{"stop", "80x"}, 2, "not a port"},
        {{"stop", "+80"}, 2, "not a port"},
        {{"stop", "-5"}, 2, "unknown option"},
        {{"stop", "--pid", "0"}, 2, "not a process id"},
        {{"stop", "--pid", "99999999999"}, 2, "not a process id"},
        {{"list", "--bogus"}, 2, "unknown option"},
        {{"list", "--watch", "--json"}, 2, "cannot print JSON"},
        {{"list", "3000", "0"}, 2, "not a port"},
        {{"list", "--json", "http"}, 2, "not a port"},
        {{"open"}, 2, "open needs a port"},
        {{"open", "3000", "3001"}, 2, "takes one port"},
        {{"open", "--network", "3000"}, 2, "unknown option for open"},
        {{"url", "0"}, 2, "not a port"},
        {{"url", "--net", "3000"}, 2, "unknown option for url"},
        {{"qr", "http://localhost:3000"}, 2, "not a port"},
        {{"qr", "--help"}, 0, "tarnwick qr PORT"},
        {{"frobnicate"}, 2, "unknown command"},
        {{"--help"}, 0, "Usage: tarnwick"},
        {{"stop", "--help"}, 0, "Usage: tarnwick"},
        {{"--version"}, 0, "tarnwick " TARNWICK_VERSION_TEXT},
        {{"stop", "--pid", "2147483647"}, 1, "no process 2147483647"},
    };
    for (const auto& c : cases) {
        const auto run = tarnwick(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments[0] << " " << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        // Bad usage prints exactly two lines, so an error that suddenly brought the whole help
        // text along would fail here.
        if (c.status == 2) {
            EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 2) << run.output;
        }
    }

    // A free port: nothing to stop.
    SignalRecord record;
    // Declared outside the block so that the number outlives the listener, which has to be gone
    // before the commands below run.
    std::string port;
    {
        ChildProcess gone(TestListener::arguments(record, {"--listen", "127.0.0.1:0"}));
        port = TestListener::ready(gone).ports.at(0);
    }
    for (const auto* command : {"stop", "open", "url", "qr"}) {
        const auto run = tarnwick({command, port});
        EXPECT_EQ(run.status, 1) << command;
        EXPECT_NE(run.output.find("nothing of yours listens on port " + port), std::string::npos)
            << command << ": " << run.output;
    }
}

namespace {

// A server whose process is named like a database, listening on a free port of loopback.
std::vector<std::string> databaseArguments() {
    // The name is changed before the ready line is printed, so a test that has read the line can
    // rely on it. The kernel keeps at most 15 characters of such a name, and "redis-server" has
    // 12.
    return {"python3", "-c", R"(
import ctypes, os, socket, time
ctypes.CDLL(None).prctl(15, b"redis-server", 0, 0, 0)  # PR_SET_NAME
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen()
print("ready", os.getpid(), s.getsockname()[1], flush=True)
time.sleep(600)
)"};
}

} // namespace

TEST_F(CommandLine, OpenAndUrlActOnAServersPort) {
    SignalRecord record;
    ChildProcess web(
        TestListener::arguments(record, {"--listen", "127.0.0.1:0", "--listen", "127.0.0.1:0"}));
    // The server has two ports, so that a command that used the server's first port instead of the
    // one given would be caught for one of them.
    const auto webPorts = TestListener::ready(web).ports;
    ASSERT_EQ(webPorts.size(), 2u);
    ChildProcess database(databaseArguments());
    const auto databasePort = TestListener::ready(database).ports.at(0);

    // The port asked for, not the server's main one.
    for (const auto& port : webPorts)
        EXPECT_EQ(tarnwick({"url", port}).output, "http://localhost:" + port + "\n");
    // A database does not speak HTTP, so its address comes without a scheme.
    EXPECT_EQ(tarnwick({"url", databasePort}).output, "localhost:" + databasePort + "\n");
    const auto loopback = tarnwick({"url", "--network", webPorts[1]});
    EXPECT_EQ(loopback.status, 1);
    EXPECT_NE(loopback.output.find("listens on loopback only"), std::string::npos)
        << loopback.output;

    // The browser is $BROWSER's first command that runs, given the URL as one argument; never a
    // shell.
    const auto browser = home + "/browser.sh";
    // Stands in for a browser and writes each argument it was given on a line of its own, which
    // shows whether the URL arrived whole and what came with it.
    std::ofstream(browser) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.log\"\n";
    // A stream creates files without the execute permission, and without it the script could not
    // be started.
    std::filesystem::permissions(browser, std::filesystem::perms::owner_all);
    // Reads the log and removes it, so each call tells about the latest run alone. If the script
    // never ran there is no file, and the result is empty.
    const auto arguments = [&] {
        std::ifstream log(browser + ".log");
        std::vector<std::string> lines;
        for (std::string line; std::getline(log, line);)
            lines.push_back(line);
        std::filesystem::remove(browser + ".log");
        return lines;
    };
    const auto url = "http://localhost:" + webPorts[1];
    // The %s is replaced by the URL, and the words before it are passed on as arguments. The log
    // is read as soon as the command ends, so open has to wait until the browser command has
    // finished.
    auto opened = tarnwick({"open", webPorts[1]}, {"BROWSER=" + browser + " --new-tab %s"});
    EXPECT_EQ(opened.status, 0) << opened.output;
    EXPECT_EQ(opened.output, url + "\n");
    EXPECT_EQ(arguments(), (std::vector<std::string>{"--new-tab", url}));
    // A colon separates the alternatives. The first does not exist and is passed over; the second
    // has no %s, so the URL is added at its end.
    opened = tarnwick({"open", webPorts[1]}, {"BROWSER=" + home + "/missing:" + browser});
    EXPECT_EQ(opened.status, 0) << opened.output;
    EXPECT_EQ(arguments(), std::vector<std::string>{url});
    // Split at spaces, the command is a program whose name ends in ";touch", which does not exist.
    // Had a shell read the text, the file "oops" would have been made.
    opened = tarnwick({"open", webPorts[1]}, {"BROWSER=" + browser + ";touch " + home + "/oops"});
    EXPECT_EQ(opened.status, 1);
    EXPECT_NE(opened.output.find("no browser could be started"), std::string::npos)
        << opened.output;
    EXPECT_FALSE(std::filesystem::exists(home + "/oops"));
    // This command does start but reports failure, which gets a message that names it, unlike the
    // case above where nothing could be started.
    opened = tarnwick({"open", webPorts[1]}, {"BROWSER=false"});
    EXPECT_EQ(opened.status, 1);
    EXPECT_NE(opened.output.find("false could not open " + url), std::string::npos)
        << opened.output;

    // A database is not opened: its address is printed, as the row's click copies it.
    opened = tarnwick({"open", databasePort}, {"BROWSER=" + browser});
    EXPECT_EQ(opened.status, 0);
    EXPECT_EQ(opened.output, "localhost:" + databasePort + "\n");
    EXPECT_TRUE(arguments().empty());
}

TEST_F(CommandLine, StopFollowsUpAndForceKills) {
    SignalRecord record;
    // It ignores both signals and has one child. Leading its own group keeps signals sent to the
    // group away from the test itself.
    ChildProcess stubborn(
        TestListener::arguments(record, {"--listen", "127.0.0.1:0", "--ignore", "--children", "1"}),
        ChildProcess::Options::leadingGroup());
    const auto [pid, ports] = TestListener::ready(stubborn);
    // Taken while both processes live: once the server is dead, its child could no longer be found
    // through it.
    const auto tree = ProcessReader::tree(pid);
    ASSERT_EQ(tree.size(), 2u);

    const auto soft = tarnwick({"stop", ports.at(0)});
    EXPECT_EQ(soft.status, 1);
    EXPECT_NE(
        soft.output.find("is still running; tarnwick stop --force " + ports[0] + " will kill it"),
        std::string::npos)
        << soft.output;
    // Ctrl+C first, then SIGTERM to the same group, as a terminal's user would go on.
    EXPECT_EQ(record.entries(4),
              (Entries{"child SIGINT", "server SIGINT", "child SIGTERM", "server SIGTERM"}));
    // The soft stop must not go on to SIGKILL by itself; that takes --force.
    EXPECT_TRUE(ProcessReader::isAlive(pid));

    // The second stop names the process instead of the port, so both ways to pick a server are
    // tried. The child has to go along with the server.
    const auto hard = tarnwick({"stop", "--force", "--pid", std::to_string(pid)});
    EXPECT_EQ(hard.status, 0) << hard.output;
    EXPECT_NE(hard.output.find("stopped listener.py"), std::string::npos) << hard.output;
    EXPECT_FALSE(ProcessReader::isAlive(pid));
    EXPECT_FALSE(ProcessReader::isAlive(tree.front()));
}

TEST_F(CommandLine, StopGoesOnToSigtermForAServerThatIgnoresCtrlC) {
    SignalRecord record;
    ChildProcess database(
        TestListener::arguments(record, {"--listen", "127.0.0.1:0", "--ignore-interrupt"}),
        ChildProcess::Options::leadingGroup());
    const auto [pid, ports] = TestListener::ready(database);
    const auto run = tarnwick({"stop", ports.at(0)});
    EXPECT_EQ(run.status, 0) << run.output;
    // The message names the signal that worked, which shows that SIGINT came first and was not
    // enough.
    EXPECT_NE(run.output.find("stopped listener.py (port " + ports[0] + ", pid " +
                              std::to_string(pid) + ") after SIGTERM"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(record.entries(2), (Entries{"server SIGINT", "server SIGTERM"}));
}

TEST_F(CommandLine, StopFollowsServersAndContainersTogether) {
    // A container's published port is held by its engine's helper (here a copy of Python named
    // as Podman's), and the engine answers on the socket the command line looks at first.
    const auto helperProgram = home + "/engine/rootlessport";
    std::filesystem::create_directories(home + "/engine");
    std::filesystem::create_directories(home + "/.docker/run");
    std::filesystem::copy_file(std::filesystem::canonical("/usr/bin/python3"), helperProgram);
    // Plays one whole stop, with a server and a container that both yield or both hold out. The
    // processes and the fake engine end with each call, so the second can use the same socket
    // path; the copied program is made once, outside, because copy_file fails if the target
    // exists.
    const auto follow = [&](bool stubborn) {
        ChildProcess helper({helperProgram, "-c", R"(
import os, socket, time
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen()
print("ready", os.getpid(), s.getsockname()[1], flush=True)
time.sleep(600)
)"});
        const auto containerPort = TestListener::ready(helper).ports.at(0);
        FakeEngine engine("HTTP/1.0 200 OK\r\n\r\n"
                          R"([{"Id": "c0ffee", "Names": ["/shop-web"], "State": "running",
                               "Ports": [{"PublicPort": )" +
                              containerPort + R"(, "Type": "tcp"}]}])",
                          {}, home + "/.docker/run/docker.sock");
        SignalRecord record;
        std::vector<std::string> arguments{"--listen", "127.0.0.1:0"};
        if (stubborn) arguments.push_back("--ignore");
        ChildProcess server(TestListener::arguments(record, arguments),
                            ChildProcess::Options::leadingGroup());
        const auto serverPort = TestListener::ready(server).ports.at(0);
        // Once its engine is asked to stop it, the container goes, and its port with it.
        std::thread engineStop([&] {
            // Waits for the stop request, at most 500 times 10 ms, so the join below returns even
            // if no request arrives.
            for (int i = 0; i < 500 && !engine.lastRequest().starts_with("POST"); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // Killing the helper closes the published port, which is how the command line can tell
            // that the container has gone. In the stubborn case the engine accepts the request but
            // the port stays open.
            if (!stubborn) ::kill(helper.pid(), SIGKILL);
        });
        const auto start = std::chrono::steady_clock::now();
        const auto run = tarnwick({"stop", serverPort, containerPort});
        // Measured before the join, so the time the thread may still need does not count. The join
        // itself has to come before the return, as the thread uses this call's variables by
        // reference.
        const auto took = std::chrono::steady_clock::now() - start;
        engineStop.join();
        return std::tuple{run, took, containerPort, serverPort};
    };

    const auto [done, doneTook, donePort, doneServerPort] = follow(false);
    EXPECT_EQ(done.status, 0) << done.output;
    EXPECT_NE(done.output.find("stopped listener.py (port " + doneServerPort), std::string::npos)
        << done.output;
    // The engine is called Docker after the socket that answered, although the helper is named as
    // Podman's.
    EXPECT_NE(done.output.find("stopped container shop-web (port " + donePort + ", Docker)"),
              std::string::npos)
        << done.output;

    // Neither goes.
    const auto [stuck, stuckTook, stuckPort, stuckServerPort] = follow(true);
    // Both messages must appear, so one that fails to stop does not keep the other from being
    // reported.
    EXPECT_EQ(stuck.status, 1) << stuck.output;
    EXPECT_NE(stuck.output.find("is still running; tarnwick stop --force " + stuckServerPort),
              std::string::npos)
        << stuck.output;
    EXPECT_NE(stuck.output.find("stopped, yet port " + stuckPort + " is still open"),
              std::string::npos)
        << stuck.output;
    // The container is judged at its last look, 3 s after it was asked; the server 3 s after
    // the SIGTERM that followed its Ctrl+C; both in one loop.
    EXPECT_GE(stuckTook, std::chrono::seconds(6));
    // One after the other would take 3 s for the container and twice 3 s for the server, 9 s in
    // all, so less than 8 s shows that both waits overlap.
    EXPECT_LT(stuckTook, std::chrono::seconds(8)) << "followed one after the other";
}

TEST_F(CommandLine, StopsAPreForkServerAsOneWhicheverProcessIsNamed) {
    SignalRecord record;
    ChildProcess master(
        TestListener::arguments(record, {"--listen", "127.0.0.1:0", "--workers", "2"}),
        ChildProcess::Options::leadingGroup());
    const auto [pid, ports] = TestListener::ready(master);
    // Read before the stop, because the pid of a worker is needed to name it below.
    const auto workers = ProcessReader::children(pid);
    ASSERT_EQ(workers.size(), 2u);

    const auto list = tarnwick({"list", "--json", ports.at(0)});
    const auto rows = nlohmann::json::parse(list.output);
    ASSERT_EQ(rows.size(), 1u) << list.output;
    // Master and workers hold the same socket, yet there is one row, under the master's pid.
    EXPECT_EQ(rows[0]["pid"], pid);
    EXPECT_EQ(rows[0]["workers"].size(), 2u);

    const auto run = tarnwick({"stop", "--pid", std::to_string(workers.back())});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("process " + std::to_string(workers.back()) + " is a worker of " +
                              "listener.py (port " + ports[0] + ", pid " + std::to_string(pid) +
                              "): stopping the whole server"),
              std::string::npos)
        << run.output;
    // Counts the reports of a finished stop. The trailing space matters: "stopping the whole
    // server" does not contain "stopped ", so that notice is not counted.
    std::size_t stopped = 0;
    for (auto at = run.output.find("stopped "); at != std::string::npos;
         at = run.output.find("stopped ", at + 1))
        ++stopped;
    EXPECT_EQ(stopped, 1u) << run.output;
    // Master and workers are one server leading its own group: Ctrl+C reaches all of them.
    const auto entries = record.entries(3);
    // Each process gets Ctrl+C exactly once, one master and two workers, which a signal sent both
    // to the group and to single pids would break. All of them end on it, so SIGTERM is never
    // sent.
    EXPECT_EQ(entries.count("server SIGINT"), 1u);
    EXPECT_EQ(entries.count("worker SIGINT"), 2u);
    EXPECT_EQ(entries.count("server SIGTERM") + entries.count("worker SIGTERM"), 0u);
}

TEST_F(CommandLine, NeverStopsApps) {
    // A program the user's desktop entry names is an app, whatever is asked.
    std::filesystem::create_directories(home + "/programs/tool");
    // Busybox picks the applet by the name it is started under, so the copy has to be called
    // httpd. A copy, not a link, also makes the running program's path the one in Exec.
    std::filesystem::copy_file("/bin/busybox", home + "/programs/tool/httpd");
    const auto desktopEntry = home + "/data/applications/tool.desktop";
    std::filesystem::create_directories(home + "/data/applications");
    std::ofstream(desktopEntry) << "[Desktop Entry]\nType=Application\nName=Tool\nExec=" << home
                                << "/programs/tool/httpd\n";
    environment = {"XDG_DATA_HOME=" + home + "/data"};
    const auto port = freePort();
    // With -f it stays in the foreground; otherwise it would go on under another pid, and
    // app.pid() would no longer be the process that listens.
    ChildProcess app({home + "/programs/tool/httpd", "-f", "-p", "127.0.0.1:" + port, "-h", home});
    // The helper asks with --all, which is needed here: an ordinary app is missing from the plain
    // listing, as checked below.
    const auto server = listedEventually(app.pid());
    ASSERT_FALSE(server.is_null());
    EXPECT_EQ(server["kind"], "app");
    EXPECT_EQ(server["app"]["name"], "Tool");
    EXPECT_EQ(server["app"]["bundlePath"], desktopEntry);
    EXPECT_EQ(server["app"]["isDevTool"], false);
    EXPECT_TRUE(entry(listed(), app.pid()).is_null()); // an ordinary app only shows with --all

    // Not even --force overrides the refusal, and the process is checked afterwards because the
    // message alone would not prove that no signal was sent.
    const auto run = tarnwick({"stop", "--force", port});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("Tarnwick never stops apps"), std::string::npos) << run.output;
    EXPECT_TRUE(ProcessReader::isAlive(app.pid()));
}

TEST_F(CommandLine, DesktopAppsAreAppsByTheirEntries) {
    // Two installed programs (copies of busybox, named for the applet they run), one reached
    // through a link on PATH, and their entries in the user's and the system's directories.
    for (const auto* name : {"chatter", "ollama"}) {
        // Both copies must be called httpd to run that applet, so each needs a directory of its
        // own.
        std::filesystem::create_directories(home + "/programs/" + name);
        std::filesystem::copy_file("/bin/busybox", home + "/programs/" + name + "/httpd");
    }
    std::filesystem::create_directories(home + "/bin");
    // The entry below names just "chatter", which has to be found on PATH and followed through
    // this link to the program that really runs.
    std::filesystem::create_symlink(home + "/programs/chatter/httpd", home + "/bin/chatter");
    const auto userEntry = home + "/data/applications/chatter.desktop";
    const auto systemEntry = home + "/system/applications/ollama.desktop";
    std::filesystem::create_directories(home + "/data/applications");
    std::filesystem::create_directories(home + "/system/applications");
    std::ofstream(userEntry) << "[Desktop Entry]\nType=Application\nName=Chatter\n"
                                "Icon=chatter-icon\nExec=chatter %U\n";
    // A quoted full path with an argument the running process does not have: an entry matches by
    // its program, not by its whole command line.
    std::ofstream(systemEntry) << "[Desktop Entry]\nType=Application\nName=Ollama\n"
                                  "Icon=/usr/share/pixmaps/ollama.png\nExec=\""
                               << home << "/programs/ollama/httpd\" serve\n";
    // The test's own bin directory comes first on PATH, so its chatter is found before one
    // installed on the computer.
    environment = {"XDG_DATA_HOME=" + home + "/data", "XDG_DATA_DIRS=" + home + "/system",
                   "PATH=" + home + "/bin:" + std::getenv("PATH")};

    const auto chatterPort = freePort();
    ChildProcess chatter(
        {home + "/programs/chatter/httpd", "-f", "-p", "127.0.0.1:" + chatterPort, "-h", home});
    const auto ollamaPort = freePort();
    ChildProcess ollama(
        {home + "/programs/ollama/httpd", "-f", "-p", "127.0.0.1:" + ollamaPort, "-h", home});

    const auto app = listedEventually(chatter.pid());
    ASSERT_FALSE(app.is_null());
    EXPECT_EQ(app["kind"], "app");
    EXPECT_EQ(app["title"], "Chatter");
    EXPECT_EQ(app["projectPath"], userEntry);
    // The whole object is compared, so an added or missing field fails here too.
    EXPECT_EQ(app["app"], (nlohmann::json{{"name", "Chatter"},
                                          {"bundlePath", userEntry},
                                          {"isDevTool", false},
                                          {"icon", "chatter-icon"}}));
    const auto tool = listedEventually(ollama.pid());
    ASSERT_FALSE(tool.is_null());
    EXPECT_EQ(tool["app"]["name"], "Ollama");
    EXPECT_EQ(tool["app"]["isDevTool"], true);
    EXPECT_EQ(tool["app"]["icon"], "/usr/share/pixmaps/ollama.png");

    // Ordinary apps only show with --all; developer tools always.
    const auto shown = listed();
    EXPECT_TRUE(entry(shown, chatter.pid()).is_null());
    EXPECT_FALSE(entry(shown, ollama.pid()).is_null());

    // Both are refused in a single run. Being shown as a developer tool does not make an app one
    // that may be stopped.
    const auto run = tarnwick({"stop", chatterPort, ollamaPort});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("Chatter (port " + chatterPort), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Tarnwick never stops apps"), std::string::npos) << run.output;
    EXPECT_TRUE(ProcessReader::isAlive(chatter.pid()));
    EXPECT_TRUE(ProcessReader::isAlive(ollama.pid()));
}

TEST_F(CommandLine, ListKeepsTheDesktopIndexWhileItsDirectoriesStayTheSame) {
    const auto program = home + "/programs/chatter/httpd";
    std::filesystem::create_directories(home + "/programs/chatter");
    std::filesystem::copy_file("/bin/busybox", program);
    const auto applications = home + "/data/applications";
    std::filesystem::create_directories(applications);
    // Rewritten in place, the entry changes while its directory does not.
    const auto name = [&](const std::string& text) {
        // Writing over an existing file changes the file's own time but not its directory's, since
        // no name is added or removed. Replacing it by a rename would change the directory and
        // defeat the test.
        std::ofstream(applications + "/chatter.desktop")
            << "[Desktop Entry]\nType=Application\nName=" << text << "\nExec=" << program << "\n";
    };
    name("Chatter");
    // The search path is stamped too: a quiet one of its own, as a shell elsewhere on this
    // computer may touch the user's at any moment (pyenv rehashes its shims at each login).
    environment = {"XDG_DATA_HOME=" + home + "/data", "XDG_DATA_DIRS=" + home + "/system",
                   "PATH=" + home + "/programs"};
    const auto port = freePort();
    ChildProcess chatter({program, "-f", "-p", "127.0.0.1:" + port, "-h", home});
    // Gives the title of the latest run, or an empty text if the server never appeared, which then
    // fails the comparison instead of throwing.
    const auto title = [&] {
        const auto server = listedEventually(chatter.pid());
        return server.is_null() ? std::string() : server.value("title", "");
    };
    // A directory changed moments ago is read every time, so the first run may save its read.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_EQ(title(), "Chatter");
    const auto cache = home + "/.cache/tarnwick/desktop-index";
    ASSERT_TRUE(std::filesystem::exists(cache));
    // The old title has to stay, which proves that the entry was not read again and the answer
    // came from the saved index.
    name("Renamed in place");
    EXPECT_EQ(title(), "Chatter");

    // Reads the whole cache, changes it and writes it back. The input is closed first, because
    // opening the file for output empties it.
    const auto damage = [&](const std::function<std::string(std::string)>& change) {
        std::ifstream in(cache, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        in.close();
        std::ofstream(cache, std::ios::binary | std::ios::trunc) << change(bytes.str());
    };
    const struct {
        const char* how;
        std::function<std::string(std::string)> change;
    } damages[] = {
        {"cut short", [](std::string b) { return b.substr(0, b.size() / 2); }},
        {"one byte changed",
         [](std::string b) {
             // Flipping the lowest bit always gives a different byte while the length stays the
             // same, so checking the size alone would not notice this damage.
             b[b.size() / 2] = static_cast<char>(b[b.size() / 2] ^ 1);
             return b;
         }},
        {"another file", [](std::string) { return std::string("[Desktop Entry]\n"); }},
        {"empty", [](std::string) { return std::string(); }},
    };
    for (const auto& d : damages) {
        SCOPED_TRACE(d.how);
        // Each round has a title of its own, such as "Chatter, empty", so one kept from the round
        // before cannot pass for a fresh read.
        const auto renamed = std::string("Chatter, ") + d.how;
        name(renamed);
        damage(d.change);
        EXPECT_EQ(title(), renamed); // read from the entries
        // The second change in place must stay unseen: it shows that the run before did not just
        // read around the damage but left a cache that works again.
        name("Unseen");
        EXPECT_EQ(title(), renamed); // and saved whole again
    }

    // A new file changes the directory, so the index is out of date and the entries are read
    // again. Only now does the title written in place by the last round appear.
    std::ofstream(applications + "/other.desktop") << "[Desktop Entry]\nName=Other\nExec=o\n";
    EXPECT_EQ(title(), "Unseen");

    // A cache that cannot be written changes nothing, and says nothing.
    const auto run = tarnwick({"list", "--all", "--json"}, {"XDG_CACHE_HOME=/dev/null"});
    EXPECT_EQ(run.status, 0);
    // Nothing can be created below /dev/null, so saving fails. The output includes standard error,
    // so any complaint about it would also make this text fail to parse.
    const auto list = nlohmann::json::parse(run.output, nullptr, false);
    EXPECT_EQ(entry(list, chatter.pid()).value("title", ""), "Unseen") << run.output;
}

TEST_F(CommandLine, NeverStopsTheProcessesItRunsUnder) {
    // A terminal inside a served editor: the editor listens and runs tarnwick as its child.
    for (const std::string target : {"{port}", "--pid"}) {
        SignalRecord record;
        // The listener runs the rest of the line as its child. The placeholders are left for it to
        // fill in, because its port and pid are not known before it has started.
        std::vector<std::string> command{"--listen", "127.0.0.1:0", "--run", TARNWICK_CLI, "stop"};
        if (target == "--pid")
            command.insert(command.end(), {"--force", "--pid", "{pid}"});
        else
            command.push_back(target);
        ChildProcess::Options options;
        options.withErrors = true;
        // If a stop did send a signal to the group, it would reach the editor and its child but
        // not the test.
        options.ownGroup = true;
        ChildProcess editor(TestListener::arguments(record, command), options);
        const auto pid = TestListener::ready(editor).pid;
        ASSERT_GT(pid, 0);
        std::string said;
        std::optional<std::string> line;
        // Collects what the inner command printed up to the line with its status. If the output
        // ends without one, line is empty, and the check below fails and shows the collected text.
        while ((line = editor.readLine()) && !line->starts_with("exit "))
            said += *line + "\n";
        EXPECT_EQ(line, "exit 1") << said;
        EXPECT_NE(said.find("runs Tarnwick itself"), std::string::npos) << said;
        EXPECT_NE(said.find("never stopped"), std::string::npos) << said;
        // Being alive is not enough, as a signal might have been caught: the record must hold no
        // signal at all, with --force as well.
        EXPECT_TRUE(record.entries(0).empty());
        EXPECT_TRUE(ProcessReader::isAlive(pid));
    }
}
