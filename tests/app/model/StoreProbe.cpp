// Not a test: the tray's store, run with the real scanner and engines as the tray runs it, for
// the container tests to watch what the icon would count while an engine changes under it.
//
//   tarnwick-store-probe OUT STOP
//
// Opens the panel until a scan lists a container, then closes it for good. After every scan the
// store applies it writes one JSON line to OUT: whether the panel was open, what the icon counts
// and every row with its pid, socket or program, ports and containers. Ends once the file STOP
// exists (or after ten minutes).
#include "model/PortStore.h"
#include "model/PortStoreServices.h"
#include "model/Preferences.h"
#include "tarnwick/settings/DefaultsStore.h"

#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

using namespace tarnwick;

namespace {

nlohmann::json rowOf(const Server& server) {
    nlohmann::json containers = nlohmann::json::array();
    for (const auto& container : server.containers)
        containers.push_back({{"name", container.name}, {"ports", container.ports}});
    const auto* app = server.kind.app();
    return {{"title", server.title},
            {"pid", server.pid},
            {"path", app ? app->bundlePath : std::string()},
            {"ports", server.ports},
            {"containers", containers}};
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tarnwick-store-probe OUT STOP\n");
        return 2;
    }
    QCoreApplication application(argc, argv);
    const std::string stop = argv[2];
    std::ofstream out(argv[1]);
    Preferences prefs(std::make_shared<DefaultsStore>(std::string(argv[1]) + ".defaults.json"));
    // Scans are counted as they end: one that takes less than a look's interval is not missed.
    auto services = PortStoreServices::system();
    const auto scans = std::make_shared<std::atomic<int>>(0);
    services.scan = [scan = services.scan, scans](const std::string& home, bool containers) {
        auto list = scan(home, containers);
        ++*scans;
        return list;
    };
    PortStore store(prefs, std::nullopt, services);

    int seen = 0;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!store.isScanning() && *scans != seen) {
            seen = *scans;
            const bool open = store.isPanelOpen();
            nlohmann::json rows = nlohmann::json::array();
            bool anyContainer = false;
            for (const auto& server : store.servers().get()) {
                rows.push_back(rowOf(server));
                anyContainer |= !server.containers.empty();
            }
            out << nlohmann::json{{"open", open}, {"count", store.visible().size()}, {"rows", rows}}
                       .dump()
                << std::endl;
            if (open && anyContainer) store.setPanelOpen(false);
        }
        if (std::filesystem::exists(stop)) QCoreApplication::quit();
    });
    watch.start();
    QTimer::singleShot(std::chrono::minutes(10), &application, &QCoreApplication::quit);

    store.scheduleTimer();
    store.setPanelOpen(true);
    return QCoreApplication::exec();
}
