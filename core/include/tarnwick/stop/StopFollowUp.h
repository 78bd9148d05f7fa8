#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <vector>

namespace tarnwick {

// How a stop is followed to its end: it is looked at again at fixed moments after it was asked
// for. One still going at the last look is taken one step further where it has a further step
// (SIGTERM after Ctrl+C), and looked at again from then on; still going after that, it is
// stubborn (its process ignored every request).
class StopFollowUp final {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::array<std::chrono::milliseconds, 3> looks{
        std::chrono::milliseconds(400), std::chrono::milliseconds(1200),
        std::chrono::milliseconds(3000)};

    static constexpr bool isStubborn(std::chrono::milliseconds look, bool stillGoing) {
        return stillGoing && look == looks.back();
    }

    struct Pending {
        Clock::time_point askedAt;
        std::function<bool()> isDone; // one look: true once the stop is complete
        // The further step, empty where there is none; true when it was taken.
        std::function<bool()> escalate = {};
    };
    using SleepUntil = std::function<void(Clock::time_point)>;

    // Looks at every stop at its own moments, all in one loop, until each is done or stubborn,
    // taking each one's further step once. Returns the stubborn ones' indexes, ascending.
    static std::vector<std::size_t> follow(const std::vector<Pending>& stops,
                                           const SleepUntil& sleepUntil = sleep);

private:
    static void sleep(Clock::time_point until);
};

} // namespace tarnwick
