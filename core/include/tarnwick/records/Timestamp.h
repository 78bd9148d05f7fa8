#pragma once

#include <chrono>
#include <functional>

namespace tarnwick {

// An absolute instant, seconds since 1970 in double precision.
using Timestamp = std::chrono::time_point<std::chrono::system_clock, std::chrono::duration<double>>;

inline Timestamp timestampFromSeconds(double seconds) {
    return Timestamp{std::chrono::duration<double>{seconds}};
}

inline double secondsSinceEpoch(Timestamp t) {
    return t.time_since_epoch().count();
}

} // namespace tarnwick
