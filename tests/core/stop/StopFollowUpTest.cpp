#include "tarnwick/stop/StopFollowUp.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace tarnwick;
using namespace std::chrono_literals;
using Clock = StopFollowUp::Clock;

namespace {

// A clock that only moves when the follow-up sleeps, and a log of the looks taken.
struct Timeline {
    Clock::time_point start = Clock::now();
    Clock::time_point now = start;
    std::vector<std::string> looks; // "NAME@MS", in the order taken

    StopFollowUp::SleepUntil sleeper() {
        return [this](Clock::time_point until) {
            EXPECT_GE(until, now); // never back in time
            now = until;
        };
    }
    // A stop asked for at offset that is done from its doneAt-th look on (never with 0).
    StopFollowUp::Pending stop(std::string name, std::chrono::milliseconds offset, int doneAt) {
        auto count = std::make_shared<int>(0);
        return {start + offset, [this, name, doneAt, count] {
                    looks.push_back(name + "@" +
                                    std::to_string((now - start) / std::chrono::milliseconds(1)));
                    return doneAt > 0 && ++*count >= doneAt;
                }};
    }
};

} // namespace

TEST(StopFollowUp, FollowsEveryStopOnItsOwnScheduleInOneLoop) {
    Timeline time;
    const auto stubborn =
        StopFollowUp::follow({time.stop("server", 0ms, 2), time.stop("container", 1000ms, 0),
                              time.stop("quick", 0ms, 1)},
                             time.sleeper());
    EXPECT_EQ(time.looks,
              (std::vector<std::string>{"server@400", "quick@400", "server@1200", "container@1400",
                                        "container@2200", "container@4000"}));
    EXPECT_EQ(stubborn, std::vector<std::size_t>{1});
    EXPECT_TRUE(StopFollowUp::follow({}, time.sleeper()).empty());
}

TEST(StopFollowUp, OnlyTheLastLookJudgesAStopStubborn) {
    const struct {
        std::chrono::milliseconds look;
        bool stillGoing;
        bool stubborn;
    } cases[] = {
        {400ms, true, false},
        {1200ms, true, false},
        {3000ms, true, true},
        {3000ms, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StopFollowUp::isStubborn(c.look, c.stillGoing), c.stubborn) << c.look.count();
}

TEST(StopFollowUp, TakesTheFurtherStepOnceAndLooksAgainFromThen) {
    Timeline time;
    std::vector<std::string> steps;
    const auto escalating = [&](std::string name, int doneAt, bool taken) {
        auto stop = time.stop(name, 0ms, doneAt);
        stop.escalate = [&, name, taken] {
            steps.push_back(name + "@" + std::to_string((time.now - time.start) / 1ms));
            return taken;
        };
        return stop;
    };
    // "term" ends at its fourth look, the first after SIGTERM; "deaf" ignores both; the step of
    // "gone" could not be taken (nothing left to signal), so it is stubborn at once.
    const auto stubborn = StopFollowUp::follow(
        {escalating("term", 4, true), escalating("deaf", 0, true), escalating("gone", 0, false)},
        time.sleeper());
    EXPECT_EQ(steps, (std::vector<std::string>{"term@3000", "deaf@3000", "gone@3000"}));
    EXPECT_EQ(time.looks, (std::vector<std::string>{"term@400", "deaf@400", "gone@400", "term@1200",
                                                    "deaf@1200", "gone@1200", "term@3000",
                                                    "deaf@3000", "gone@3000", "term@3400",
                                                    "deaf@3400", "deaf@4200", "deaf@6000"}));
    EXPECT_EQ(stubborn, (std::vector<std::size_t>{1, 2}));
}
