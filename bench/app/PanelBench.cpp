// tarnwick-panel-bench [ROUNDS]: the panel's cost on the main thread, with 20 servers of which
// one is an engine with 5 containers, shown expanded. Prints one JSON object:
// - firstPaintMs: from asking the popup to open (the panel built, as at start-up) until its
//   first paint has finished, median of ROUNDS openings;
// - idleRefreshMs: main-thread CPU time of a refresh that changes nothing (the store's apply
//   and the panel's pass), median of ROUNDS refreshes;
// - floorPaintMs: the same first paint of a plain window holding 20 labels, for scale.
#include "model/PortStore.h"
#include "shell/PanelPopup.h"
#include "views/panel/PanelView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <mutex>

using namespace tarnwick;

namespace {

double threadCpuMs() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

std::vector<Server> twentyServers() {
    std::vector<Server> servers;
    const auto now = std::chrono::system_clock::now();
    for (int i = 0; i < 20; ++i) {
        Server s;
        s.pid = 1000 + i;
        s.ports = {static_cast<std::uint16_t>(3000 + i * 10),
                   static_cast<std::uint16_t>(3001 + i * 10)};
        s.title = "project-" + std::to_string(i);
        s.command = "npm run dev";
        s.kind = i % 5 == 4 ? ServerKind::database() : ServerKind::server();
        s.startDate = now - std::chrono::minutes(5 * i);
        s.isReachableFromNetwork = i % 2 == 0;
        servers.push_back(std::move(s));
    }
    auto& engine = servers[0];
    engine.title = "podman";
    for (int c = 0; c < 5; ++c) {
        const auto port = static_cast<std::uint16_t>(8080 + c);
        engine.ports.push_back(port);
        engine.containers.push_back(Container{"c" + std::to_string(c),
                                              "shop-web-" + std::to_string(c),
                                              "docker.io/library/nginx:1.25",
                                              {port},
                                              "shop",
                                              "web" + std::to_string(c),
                                              "Up 5 minutes",
                                              ""});
    }
    return servers;
}

// Waits until widget has been painted once.
class PaintWatch final : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted = true;
        return false;
    }
};

template <typename Show, typename Hide> double firstPaint(QWidget& window, Show show, Hide hide) {
    PaintWatch watch;
    window.installEventFilter(&watch);
    QElapsedTimer clock;
    clock.start();
    show();
    while (!watch.painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // The paint event has run; the frame is flushed after it on this same turn.
    QCoreApplication::processEvents();
    const double ms = clock.nsecsElapsed() / 1e6;
    window.removeEventFilter(&watch);
    hide();
    QCoreApplication::processEvents();
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform's notes about what it cannot do would bury the result.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 50;
    QTemporaryDir directory;
    Preferences prefs(
        std::make_shared<DefaultsStore>(directory.filePath("defaults.json").toStdString()));
    prefs.toggleExpanded("podman");

    const auto servers = twentyServers();
    auto services = PortStoreServices::system();
    services.scan = [servers](const std::string&, bool) { return servers; };
    services.networkAddress = [] { return std::optional<std::string>("192.168.1.24"); };
    PortStore store(prefs, std::nullopt, services);
    store.setPanelOpen(true); // containers come with every scan
    QEventLoop settle;
    QObject::connect(&store, &PortStore::changed, &settle, &QEventLoop::quit);
    settle.exec();

    PanelPopup popup;
    auto* panel = new PanelView(
        store, prefs, [] {}, [] {});
    popup.setContent(panel);
    QCoreApplication::processEvents();

    std::vector<double> paints, refreshes, floors;
    for (int i = 0; i < rounds; ++i) {
        paints.push_back(firstPaint(
            popup,
            [&] {
                popup.showAt(PopupPlacement::fromIcon({1200, 0, 22, 22}, {0, 0, 1280, 800}));
            },
            [&] { popup.hide(); }));
        store.setPanelOpen(true); // as the shell keeps it while measuring refreshes
    }

    // A plain window of 20 labels: what any first paint of that size costs here.
    QWidget plain(nullptr, Qt::Popup);
    auto* layout = new QVBoxLayout(&plain);
    for (int i = 0; i < 20; ++i)
        layout->addWidget(new QLabel(QStringLiteral("project-%1  npm run dev · 5m").arg(i)));
    plain.setFixedWidth(362);
    for (int i = 0; i < rounds; ++i)
        floors.push_back(firstPaint(
            plain, [&] { plain.show(); }, [&] { plain.hide(); }));

    popup.showAt(PopupPlacement::fromIcon({1200, 0, 22, 22}, {0, 0, 1280, 800}));
    QCoreApplication::processEvents();
    const int rebuildsBefore = panel->rebuildCount();
    for (int i = 0; i < rounds * 4; ++i) {
        QEventLoop loop;
        // The panel, connected first, has drawn by the time this quits.
        QObject::connect(&store, &PortStore::changed, &loop, &QEventLoop::quit);
        const double before = threadCpuMs();
        store.refresh();
        loop.exec();
        refreshes.push_back(threadCpuMs() - before);
    }
    const int passes = panel->rebuildCount() - rebuildsBefore;

    std::printf("{\"servers\": %zu, \"rounds\": %d, \"firstPaintMs\": %.3f, \"floorPaintMs\": "
                "%.3f, \"idleRefreshMs\": %.3f, \"passesPerRefresh\": %.2f}\n",
                servers.size(), rounds, median(paints), median(floors), median(refreshes),
                static_cast<double>(passes) / (rounds * 4));
    return 0;
}
