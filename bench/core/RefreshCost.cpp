// tarnwick-refresh-cost [SCANS]: the CPU time of the refresh loop's scans, against the floor.
// Prints one JSON object: CPU milliseconds per scan for both, their ratio, and the share of one
// core the scans take at the 5-second and 2-second refresh intervals.
#include "../floor/ScanFloor.h"
#include "tarnwick/scan/ServerScanner.h"

#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <unistd.h>

namespace {

double cpuMilliseconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

template <typename Work> double perRun(int runs, Work work) {
    const double start = cpuMilliseconds();
    for (int i = 0; i < runs; ++i)
        work();
    return (cpuMilliseconds() - start) / runs;
}

} // namespace

int main(int argc, char** argv) {
    const int scans = argc > 1 ? std::atoi(argv[1]) : 60;
    const char* home = std::getenv("HOME");
    std::size_t servers = 0, pairs = 0;
    // Interleaved halves, so both see the same machine.
    double scan = 0, floor = 0;
    for (int half = 0; half < 2; ++half) {
        scan += perRun(scans / 2, [&] {
            servers = tarnwick::ServerScanner::scan(home ? home : "/", false).size();
        });
        floor += perRun(scans / 2, [&] { pairs = floorScan(::getuid()).size(); });
    }
    scan /= 2;
    floor /= 2;
    std::printf("{\"scans\": %d, \"servers\": %zu, \"pairs\": %zu, \"scanCpuMs\": %.3f, "
                "\"floorCpuMs\": %.3f, "
                "\"ratio\": %.3f, \"coreShareAt5s\": %.5f, \"coreShareAt2s\": %.5f}\n",
                scans, servers, pairs, scan, floor, floor > 0 ? scan / floor : 0.0, scan / 5000.0,
                scan / 2000.0);
    return 0;
}
