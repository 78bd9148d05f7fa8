// tarnwick-refresh-cost [SCANS]: the CPU time of a full scan (the command line's), of the tray's
// refresh when nothing changed (the scan that starts from the previous one's memory) and of the
// floor, interleaved. Prints one JSON object: CPU milliseconds for each, their ratios, and the
// share of one core the tray's refresh loop takes at the 5-second and 2-second intervals.
#include "../floor/ScanFloor.h"
#include "tarnwick/scan/ServerScanner.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>
#include <vector>

namespace {

double cpuMilliseconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

template <typename Work> void timeRuns(int runs, std::vector<double>& times, Work work) {
    for (int i = 0; i < runs; ++i) {
        const double start = cpuMilliseconds();
        work();
        times.push_back(cpuMilliseconds() - start);
    }
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double mean(const std::vector<double>& values) {
    double sum = 0;
    for (const auto v : values)
        sum += v;
    return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

} // namespace

int main(int argc, char** argv) {
    using namespace tarnwick;
    const int scans = std::max(2, argc > 1 ? std::atoi(argv[1]) : 60);
    const char* homeVariable = std::getenv("HOME");
    const std::string home = homeVariable ? homeVariable : "/";
    std::size_t servers = 0, pairs = 0;
    std::vector<double> full, refresh, floor;
    int walks = 0; // refreshes that walked every process after all
    ListenerMemory memory;
    // Interleaved halves, so all three see the same machine.
    for (int half = 0; half < 2; ++half) {
        timeRuns(scans / 2, full, [&] { servers = ServerScanner::scan(home, false).size(); });
        // One scan, not timed, gives the refreshes their memory.
        ServerScanner::scan(home, false, nullptr, &memory);
        timeRuns(scans / 2, refresh, [&] {
            const auto walked = memory.walkedAll;
            ServerScanner::scan(home, false, nullptr, &memory);
            walks += memory.walkedAll != walked;
        });
        timeRuns(scans / 2, floor, [&] { pairs = floorScan(::getuid()).size(); });
    }
    // The two modes agree on what they find.
    const bool agree =
        ServerScanner::scan(home, false, nullptr, &memory) == ServerScanner::scan(home, false);

    const double scanMs = mean(full), floorMs = mean(floor), refreshMs = median(refresh);
    // The tray at 5 s: twelve refreshes a minute, one of which walks every process (at 2 s,
    // thirty of which one does).
    const double minuteAt5s = 11 * refreshMs + scanMs, minuteAt2s = 29 * refreshMs + scanMs;
    std::printf("{\"scans\": %d, \"servers\": %zu, \"pairs\": %zu, \"scanCpuMs\": %.3f, "
                "\"floorCpuMs\": %.3f, \"ratio\": %.3f, \"refreshCpuMs\": %.3f, "
                "\"refreshMeanCpuMs\": %.3f, \"refreshWalks\": %d, \"refreshPerScan\": %.4f, "
                "\"agree\": %s, \"coreShareAt5s\": %.5f, \"coreShareAt2s\": %.5f, "
                "\"fullScanCoreShareAt5s\": %.5f, \"fullScanCoreShareAt2s\": %.5f}\n",
                scans, servers, pairs, scanMs, floorMs, floorMs > 0 ? scanMs / floorMs : 0.0,
                refreshMs, mean(refresh), walks, scanMs > 0 ? refreshMs / scanMs : 0.0,
                agree ? "true" : "false", minuteAt5s / 60000.0, minuteAt2s / 60000.0,
                scanMs / 5000.0, scanMs / 2000.0);
    return 0;
}
