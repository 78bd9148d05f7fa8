// scan-floor [--pairs]: the floor of a scan as a program. Prints the number of (pid, port)
// pairs, or each pair as "PID PORT" with --pairs.
#include "floor/ScanFloor.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv) {
    const auto pairs = floorScan(::getuid());
    if (argc > 1 && std::strcmp(argv[1], "--pairs") == 0) {
        for (const auto& [pid, port] : pairs)
            std::printf("%d %u\n", pid, port);
    } else {
        std::printf("%zu\n", pairs.size());
    }
    return 0;
}
