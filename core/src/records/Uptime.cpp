/*
 * Turns a start time into a short age such as "5m", or nothing when the start is unknown.
 */
#include "tarnwick/records/Uptime.h"

#include <algorithm>
#include <cmath>

namespace tarnwick::Uptime {

std::optional<std::string> text(std::optional<Timestamp> since, Timestamp now) {
    if (!since) return std::nullopt;
    // A start later than now counts as zero and reads "just now".
    const double seconds = std::max(0.0, secondsSinceEpoch(now) - secondsSinceEpoch(*since));
    if (!std::isfinite(seconds)) return std::nullopt;
    if (seconds < 60) return "just now";
    const auto whole = [&](double unit) {
        // The cast rounds down: 7199 seconds give "1h".
        return std::to_string(static_cast<long long>(seconds / unit));
    };
    if (seconds < 3600) return whole(60) + "m";
    if (seconds < 86400) return whole(3600) + "h";
    return whole(86400) + "d";
}

} // namespace tarnwick::Uptime
