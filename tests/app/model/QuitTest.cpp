// Quitting the application while a scan and a container action are still under way: the whole
// program ends promptly. Each case runs as a child process, timed from start to exit.
#include "core/engines/FakeEngine.h"
#include "model/PortStore.h"
#include "support/ChildProcess.h"
#include "support/TemporaryDirectory.h"
#include "support/TestRecords.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

using namespace tarnwick;
using namespace std::chrono_literals;

namespace {

// The program side: a store with work in flight, then quit.
int quitWithWorkInFlight(int argc, char** argv, const std::string& mode) {
    std::unique_ptr<FakeEngine> engine; // outlives the application, as an engine would
    QCoreApplication application(argc, argv);
    TemporaryDirectory directory("tarnwick-quit");
    Preferences prefs(std::make_shared<DefaultsStore>(directory.path() + "/defaults.json"));
    auto services = PortStoreServices::system();
    services.networkAddress = [] { return std::optional<std::string>(); };
    auto container = testContainer("abc", {8080});
    if (mode == "slow-calls") {
        // A scan and an engine call that take ten seconds whatever happens.
        services.scan = [](const std::string&, bool) {
            std::this_thread::sleep_for(10s);
            return std::vector<Server>{};
        };
        services.stopContainer = [](const Container&) {
            std::this_thread::sleep_for(10s);
            return true;
        };
    } else {
        // The real engine client, and an engine that takes the call and never answers.
        services.scan = [](const std::string&, bool) { return std::vector<Server>{}; };
        engine = std::make_unique<FakeEngine>("", 30s);
        container.socket = engine->path();
    }
    auto store = std::make_unique<PortStore>(prefs, std::nullopt, services);
    store->refresh();
    store->stop(container);
    QTimer::singleShot(300, &application, &QCoreApplication::quit);
    QCoreApplication::exec();
    QElapsedTimer clock;
    clock.start();
    store.reset();
    std::printf("store %lld\n", static_cast<long long>(clock.elapsed()));
    std::fflush(stdout);
    return 0;
}

// The test side: runs the program and times it.
bool endsPromptly(const char* self, const std::string& mode, long long storeLimit) {
    QElapsedTimer clock;
    clock.start();
    ChildProcess program({self, "--quit-with", mode});
    const auto line = program.readLine(30s).value_or("");
    const int status = program.wait(30s);
    const auto total = clock.elapsed();
    long long store = -1;
    std::sscanf(line.c_str(), "store %lld", &store);
    std::printf("%s: the store went in %lld ms, the program ran %lld ms in all\n", mode.c_str(),
                store, total);
    // 300 ms before quitting, then at most the store's wait, with room for a slow machine.
    return status == 0 && store >= 0 && store <= storeLimit && total < 300 + 1000 + 1500;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--quit-with") == 0)
        return quitWithWorkInFlight(argc, argv, argv[2]);
    bool passed = true;
    // Work that ignores quitting is waited for no longer than the store's bound.
    passed &= endsPromptly(argv[0], "slow-calls", PortStore::quitWait + 300);
    // A real engine exchange is abandoned at once rather than waited out.
    passed &= endsPromptly(argv[0], "stalled-engine", PortStore::quitWait / 2);
    std::printf(passed ? "PASS\n" : "FAIL\n");
    return passed ? 0 : 1;
}
