#include "views/panel/RowPlan.h"

#include "support/TestRecords.h"

#include <QTest>

using namespace tarnwick;

// The panel's list as a plan: which rows, in which order, under which keys. No widgets.
namespace {

Server app(pid_t pid, std::uint16_t port) {
    return testServer(pid, {port}, ServerKind::app("Tool" + std::to_string(pid), "", true));
}

Server engine(pid_t pid, std::string title, std::vector<std::string> ids) {
    auto s = testServer(pid, {2375});
    s.title = std::move(title);
    for (auto& id : ids)
        s.containers.push_back(testContainer(std::move(id), {8080}));
    return s;
}

// An engine known only by its socket: no process of the user serves it.
Server socketEngine(const std::string& socket) {
    auto s = testServer(0, {8080}, ServerKind::app("Podman", socket, true));
    s.title = "Podman";
    auto container = testContainer("web", {8080});
    container.socket = socket;
    s.containers = {container};
    return s;
}

Server pidless(const std::string& title) {
    auto s = testServer(0, {9000});
    s.title = title;
    s.projectPath = "/srv/" + title;
    return s;
}

// The plan as text, a line each: "Apps" for the header, a remote machine's header in brackets,
// else the key with "+" for an expanded server, and the position of the line's server and
// container (a remote server's: its host's, then its own).
std::vector<std::string> lines(const RowPlan& plan) {
    std::vector<std::string> text;
    for (const auto& line : plan.lines) {
        if (line.kind == RowPlan::Line::Kind::AppsHeader) {
            text.push_back("Apps");
            continue;
        }
        if (line.kind == RowPlan::Line::Kind::HostHeader) {
            text.push_back("[" + line.key + "]");
            continue;
        }
        auto entry =
            line.key + (line.isExpanded ? " +" : "") + " @" +
            (line.kind == RowPlan::Line::Kind::RemoteServer ? std::to_string(line.host) + ":"
                                                            : std::string()) +
            std::to_string(line.server);
        if (line.container) entry += "." + std::to_string(*line.container);
        text.push_back(entry);
    }
    return text;
}

} // namespace

class RowPlanTest final : public QObject {
    Q_OBJECT

private slots:
    void linesKeysAndOrder() {
        struct Case {
            const char* name;
            std::vector<Server> visible;
            std::string query;
            std::set<std::string> expanded;
            std::vector<std::string> expected;
        };
        const std::vector<Case> cases{
            {"plain servers, then apps under their header",
             {app(1, 3000), testServer(2, {3001}), app(3, 3002), testServer(4, {3003})},
             "",
             {},
             {"pid 2 @1", "pid 4 @3", "Apps", "pid 1 @0", "pid 3 @2"}},
            {"only apps: no header",
             {app(1, 3000), app(3, 3002)},
             "",
             {},
             {"pid 1 @0", "pid 3 @1"}},
            {"the filter narrows, and the header goes with its group",
             {app(1, 3000), testServer(2, {3001})},
             "s2",
             {},
             {"pid 2 @1"}},
            {"an expanded engine lists its containers under it, by engine and id",
             {engine(5, "podman", {"a", "b"}), testServer(6, {4000}), engine(7, "docker", {"c"})},
             "",
             {"podman"},
             {"pid 5 + @0", "pid 5\na @0.0", "pid 5\nb @0.1", "pid 6 @1", "pid 7 @2"}},
            {"an engine made from its socket is kept by its socket",
             {socketEngine("/run/podman/podman.sock")},
             "",
             {"Podman"},
             {"engine /run/podman/podman.sock + @0", "engine /run/podman/podman.sock\nweb @0.0"}},
            {"a key met again gets a number",
             {pidless("sync"), pidless("sync"), pidless("mail")},
             "",
             {},
             {"title sync\n/srv/sync @0", "title sync\n/srv/sync\n#1 @1",
              "title mail\n/srv/mail @2"}},
        };
        for (const auto& c : cases) {
            const auto plan = RowPlan::make(c.visible, c.query, c.expanded);
            const auto got = lines(plan);
            QVERIFY2(got == c.expected, c.name);
            QVERIFY2(plan.hasMatches, c.name);
        }
    }

    void nothingMatches() {
        const std::vector<Server> visible{testServer(1, {3000}), app(2, 3001)};
        const auto plan = RowPlan::make(visible, "nothing-like-it", {});
        QVERIFY(plan.lines.empty());
        QVERIFY(!plan.hasMatches);
        QVERIFY(!RowPlan::make({}, "", {}).hasMatches);
    }

    // A section per remote machine after the local list, apps included; its rows keyed by host,
    // so the same pid here and there is two rows. Narrowed, a host without matches goes.
    void remoteSectionsFollowTheLocalList() {
        const std::vector<Server> local{app(1, 3000), testServer(2, {3001})};
        const std::vector<RemoteListing> remote{
            {"devbox", {testServer(2, {3001}), testServer(7, {8000})}, {}, {}, {}},
            {"vm", {}, RemoteListing::State::Unreachable, "refused", {}},
        };
        auto plan = RowPlan::make(local, "", {}, remote);
        QCOMPARE(lines(plan),
                 (std::vector<std::string>{"pid 2 @1", "Apps", "pid 1 @0", "[remote devbox]",
                                           "remote devbox\npid 2 @0:0", "remote devbox\npid 7 @0:1",
                                           "[remote vm]"}));

        plan = RowPlan::make(local, "s7", {}, remote);
        QCOMPARE(lines(plan),
                 (std::vector<std::string>{"[remote devbox]", "remote devbox\npid 7 @0:1"}));
        QVERIFY(plan.hasMatches);

        // Nothing here, only remote machines: their headers show, with nothing to match.
        plan = RowPlan::make({}, "", {}, {remote[1]});
        QCOMPARE(lines(plan), std::vector<std::string>{"[remote vm]"});
        QVERIFY(!plan.hasMatches);
        QVERIFY(RowPlan::make({}, "x", {}, {remote[1]}).lines.empty());
    }
};

QTEST_APPLESS_MAIN(RowPlanTest)
#include "RowPlanTest.moc"
