// The store with its real services and a remote machine reached through a real sshd on loopback
// (the user's own ssh, through a wrapper on PATH that adds the test's config), the test's
// tarnwick on the remote side's PATH.
#include "model/PortStore.h"
#include "support/ChildProcess.h"
#include "support/FreePort.h"
#include "support/Loopback.h"
#include "support/SshHost.h"
#include "support/TemporaryDirectory.h"

#include <QTest>
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarnwick;
using namespace std::chrono_literals;

namespace {

const Server* on(const RemoteListing& listing, std::uint16_t port) {
    for (const auto& server : listing.servers)
        if (std::find(server.ports.begin(), server.ports.end(), port) != server.ports.end())
            return &server;
    return nullptr;
}

} // namespace

class RemoteStoreTest final : public QObject {
    Q_OBJECT

private slots:
    void listsForwardsStopsAndOutlivesItsHost() {
        if (!SshHost::isAvailable()) QSKIP("/usr/sbin/sshd is not installed");
        const TemporaryDirectory bin("twbin");
        ::symlink(TARNWICK_CLI, (bin.path() + "/tarnwick").c_str());
        SshHost host(SshHost::Options{bin.path(), false});
        QVERIFY2(host.isReady(), host.log().c_str());
        const auto path = std::string(std::getenv("PATH"));
        ::setenv("PATH", (host.wrapperDirectory() + ":" + path).c_str(), 1);
        ::mkdir(host.runtimeDirectory().c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", host.runtimeDirectory().c_str(), 1);

        // The remote machine is this one: its server is a real one of the test's.
        const TemporaryDirectory folder("twweb");
        std::ofstream(folder.path() + "/remote-marker.txt") << "served there\n";
        const auto port = freePort();
        auto options = ChildProcess::Options::leadingGroup();
        options.directory = folder.path();
        ChildProcess web(
            {"python3", "-m", "http.server", std::to_string(port), "--bind", "127.0.0.1"}, options);

        const TemporaryDirectory settings("twprefs");
        Preferences prefs(std::make_shared<DefaultsStore>(settings.path() + "/defaults.json"));
        QVERIFY(!prefs.addRemoteHost("devbox"));
        auto services = PortStoreServices::system();
        std::vector<QString> opened;
        services.desktop.openUrl = [&opened](const QUrl& url) { opened.push_back(url.toString()); };
        {
            PortStore store(prefs, std::nullopt, services);
            store.setPanelOpen(true);
            const auto listing = [&] { return store.remoteListings()->front(); };
            QTRY_VERIFY_WITH_TIMEOUT(on(listing(), port), 30000);
            QVERIFY2(listing().isCurrent(), listing().problem.c_str());
            const RemoteServer remote{"devbox", *on(listing(), port)};
            QCOMPARE(remote.server.pid, web.pid());

            // Open forwards it to a free port here (its own port is taken: it is this machine)
            // and opens the local URL; the request reaches the remote server.
            store.open(remote);
            QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1u, 15000);
            const auto local = store.forwardedPort("devbox", port);
            QVERIFY(local && *local != port);
            QCOMPARE(opened.front(), QString("http://localhost:%1").arg(*local));
            QVERIFY(httpGet(*local).find("remote-marker.txt") != std::string::npos);

            store.stopForwarding(remote);
            QTRY_VERIFY_WITH_TIMEOUT(httpGet(*local).empty(), 10000);

            // Forwarded again, then stopped there: the forward ends with the server.
            store.open(remote);
            QTRY_VERIFY_WITH_TIMEOUT(store.forwardedPort("devbox", port).has_value(), 15000);
            store.stop(remote);
            QVERIFY(store.isStopping(remote));
            QTRY_VERIFY_WITH_TIMEOUT(!on(listing(), port), 20000);
            QTRY_VERIFY_WITH_TIMEOUT(store.forwards()->empty(), 10000);
            QVERIFY(!store.isStopping(remote) && !store.isStubborn(remote));

            // The machine goes: the local list goes on, the host says it is unreachable and
            // keeps its last list.
            const auto last = listing().servers;
            QVERIFY(!last.empty());
            host.signal(SIGKILL);
            store.refreshRemote();
            QTRY_COMPARE_WITH_TIMEOUT(listing().state, RemoteListing::State::Unreachable, 30000);
            QCOMPARE(listing().servers, last);
            QVERIFY(!listing().problem.empty());
            store.refresh();
            QTRY_VERIFY_WITH_TIMEOUT(!store.isScanning(), 15000);
        }
        ::setenv("PATH", path.c_str(), 1);
    }
};

QTEST_GUILESS_MAIN(RemoteStoreTest)
#include "RemoteStoreTest.moc"
