/*
 * Waits for all stops in one call and prints the message of each unfinished one; pending keeps the
 * order of stops, so the returned indices fit both.
 */
#include "FollowedStop.h"

#include <ostream>

namespace tarnwick::cli {

bool follow(const std::vector<FollowedStop>& stops, std::ostream& err) {
    std::vector<StopFollowUp::Pending> pending;
    for (const auto& stop : stops)
        pending.push_back(stop.pending);
    const auto stubborn = StopFollowUp::follow(pending);
    for (const auto i : stubborn)
        err << "tarnwick: " << stops[i].whenStubborn << "\n";
    return stubborn.empty();
}

} // namespace tarnwick::cli
