// Shows the rows of a real scan, and every state a row can be in, in one window; with a file
// name it saves a picture of the window instead. For looking at the rows while they are built.
#include "model/PortStore.h"
#include "support/TemporaryDirectory.h"
#include "tarnwick/naming/HomeDirectory.h"
#include "tarnwick/scan/ServerScanner.h"
#include "views/rows/ContainerRow.h"
#include "views/rows/ServerRow.h"

#include <QApplication>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

using namespace tarnwick;

// Puts three made-up servers after those of the real scan, so that the engine, database and tunnel
// rows appear whatever runs on this machine.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TemporaryDirectory directory("tarnwick-gallery");
    Preferences prefs(std::make_shared<DefaultsStore>(directory.path() + "/defaults.json"));

    auto servers = ServerScanner::scan(homeDirectory(), true);
    const auto now = std::chrono::system_clock::now();
    Server engine;
    engine.pid = 4242;
    // Holds the two containers' ports, 8080 and 5433, besides the engine's own 2375.
    engine.ports = {2375, 8080, 5433};
    engine.title = "Podman";
    engine.kind = ServerKind::app("Podman", "", true, "podman");
    engine.startDate = now - std::chrono::hours(3);
    engine.isReachableFromNetwork = true;
    Container web{
        "c1", "shop-web-1", "docker.io/library/nginx:1.25", {8080}, "shop", "web", "Up 3 hours",
        ""};
    Container db{"c2", "shop-db-1", "postgres:16", {5433}, "shop", "db", "Up 3 hours", ""};
    engine.containers = {web, db};
    Server dbServer;
    dbServer.pid = 4343;
    dbServer.ports = {5432};
    dbServer.title = "postgres";
    dbServer.kind = ServerKind::database();
    dbServer.startDate = now - std::chrono::hours(50);
    Server tunnel;
    tunnel.pid = 4444;
    // Five ports, more than a row has chips for, so that the overflow count shows.
    tunnel.ports = {2222, 2223, 2224, 2225, 2226};
    tunnel.title = "ssh tunnel";
    tunnel.isReachableFromNetwork = true;
    servers.insert(servers.end(), {engine, dbServer, tunnel});

    // Nothing here acts on real processes or the real clipboard.
    auto services = PortStoreServices::system();
    // These replacements have to come before the store is built, as it is handed the services in
    // its constructor.
    services.stop = [](const Server&, const std::vector<Server>&) { return true; };
    services.forceStop = [](const Server&) { return true; };
    services.stopContainer = services.restartContainer = [](const Container&) { return true; };
    services.desktop = Desktop{[](const QUrl&) {}, [](const QString&) {}, [](const QString&) {},
                               [](const QString&) {}};
    PortStore store(prefs, servers, services);
    store.stop(dbServer); // one row in its stopping state
    // Declared after the store, so the window and the rows it owns are destroyed before the store
    // that the rows were given.
    QWidget window;
    window.setWindowTitle("Rows");
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(2);
    const RowCallbacks callbacks{[] {}, [](const std::string&) {}, [](std::uint16_t) {},
                                 [](const std::string&) {}};
    for (const auto& server : servers) {
        // An engine's row is drawn expanded, and its container rows follow it as siblings in the
        // same layout, not as its children.
        const bool expanded = !server.containers.empty();
        layout->addWidget(new ServerRow(store, server, expanded, callbacks, &window));
        for (const auto& container : server.containers)
            layout->addWidget(new ContainerRow(store, container, server, callbacks, &window));
    }
    // Takes up the spare height, so the rows stay together at the top.
    layout->addStretch();
    window.setFixedWidth(360);
    window.show();
    if (argc > 1) {
        // The timer fires only once exec runs below, which leaves the window 300 ms to be drawn.
        // Capturing by reference works because main stays inside exec until quit. The suffix of
        // the file name decides the picture's format.
        QTimer::singleShot(300, [&] {
            window.grab().save(QString::fromLocal8Bit(argv[1]));
            app.quit();
        });
    }
    return app.exec();
}
