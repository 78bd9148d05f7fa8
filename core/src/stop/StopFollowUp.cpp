/*
 * Follows several stop requests in one loop, checking each at the offsets in looks after it was
 * asked, and returns the sorted indices of those found stubborn. A stop that is done leaves the
 * schedule; a stubborn one may escalate once and is then followed from the start again.
 */
#include "tarnwick/stop/StopFollowUp.h"

#include <algorithm>
#include <thread>

namespace tarnwick {

void StopFollowUp::sleep(Clock::time_point until) {
    std::this_thread::sleep_until(until);
}

std::vector<std::size_t> StopFollowUp::follow(const std::vector<Pending>& stops,
                                              const SleepUntil& sleepUntil) {
    constexpr auto finished = looks.size();
    std::vector<std::size_t> next(stops.size(), 0); // each stop's next look; finished when done
    std::vector<Clock::time_point> askedAt;
    std::vector<bool> escalated(stops.size(), false);
    for (const auto& stop : stops)
        askedAt.push_back(stop.askedAt);
    // Valid only while next[i] is below finished, so the search below tests that first.
    const auto due = [&](std::size_t i) { return askedAt[i] + looks[next[i]]; };
    std::vector<std::size_t> stubborn;
    for (;;) {
        std::size_t soonest = stops.size();
        for (std::size_t i = 0; i < stops.size(); ++i)
            if (next[i] < finished && (soonest == stops.size() || due(i) < due(soonest)))
                soonest = i;
        // No stop has a look left.
        if (soonest == stops.size()) break;
        const auto when = due(soonest);
        sleepUntil(when);
        const auto look = looks[next[soonest]++];
        const auto& stop = stops[soonest];
        const bool stillGoing = !stop.isDone();
        if (!stillGoing) {
            next[soonest] = finished;
        } else if (isStubborn(look, stillGoing)) {
            if (!escalated[soonest] && stop.escalate && stop.escalate()) {
                escalated[soonest] = true;
                // Counts from the planned time of this look, so the offsets in looks now run from
                // the escalation.
                askedAt[soonest] = when;
                next[soonest] = 0;
            } else {
                stubborn.push_back(soonest);
            }
        }
    }
    std::sort(stubborn.begin(), stubborn.end());
    return stubborn;
}

} // namespace tarnwick
