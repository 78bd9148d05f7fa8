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
    const auto due = [&](std::size_t i) { return stops[i].askedAt + looks[next[i]]; };
    std::vector<std::size_t> stubborn;
    for (;;) {
        std::size_t soonest = stops.size();
        for (std::size_t i = 0; i < stops.size(); ++i)
            if (next[i] < finished && (soonest == stops.size() || due(i) < due(soonest)))
                soonest = i;
        if (soonest == stops.size()) break;
        sleepUntil(due(soonest));
        const auto look = looks[next[soonest]++];
        const bool stillGoing = !stops[soonest].isDone();
        if (!stillGoing)
            next[soonest] = finished;
        else if (isStubborn(look, stillGoing))
            stubborn.push_back(soonest);
    }
    std::sort(stubborn.begin(), stubborn.end());
    return stubborn;
}

} // namespace tarnwick
