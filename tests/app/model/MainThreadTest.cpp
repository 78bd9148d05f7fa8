// Work handed to the main thread while application objects come and go.
#include "model/MainThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <cstdio>
#include <thread>

using namespace tarnwick;

int main(int argc, char** argv) {
    std::atomic<bool> done{false};
    std::atomic<int> delivered{0};
    // A background task keeps handing work over, before, during and after each application.
    std::thread poster([&] {
        while (!done) {
            onMainThread([&] { ++delivered; });
            std::this_thread::yield();
        }
    });
    constexpr int rounds = 50;
    for (int round = 0; round < rounds; ++round) {
        auto* application = new QCoreApplication(argc, argv);
        const int before = delivered;
        QElapsedTimer clock;
        clock.start();
        while (delivered == before && clock.elapsed() < 5000)
            QCoreApplication::processEvents();
        if (delivered == before) {
            std::fprintf(stderr, "FAIL: no work reached the main thread in round %d\n", round);
            return 1;
        }
        delete application; // while the poster is at it
    }
    done = true;
    poster.join();
    std::printf("PASS: %d pieces of work delivered across %d applications\n", delivered.load(),
                rounds);
    return 0;
}
