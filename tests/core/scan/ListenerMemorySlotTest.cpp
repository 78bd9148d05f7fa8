#include "tarnwick/scan/ListenerMemorySlot.h"

#include <gtest/gtest.h>

using namespace tarnwick;

TEST(ListenerMemorySlot, EachScanOwnsItsMemoryAndTheLatestStartedWins) {
    ListenerMemorySlot slot;
    auto first = slot.take();
    first.memory.uid = 1;
    slot.put(std::move(first));

    // A scan given up on still holds its memory; the next one starts from nothing.
    auto stuck = slot.take();
    EXPECT_EQ(stuck.memory.uid, 1u);
    auto next = slot.take();
    EXPECT_EQ(next.memory, ListenerMemory{});
    next.memory.uid = 2;
    slot.put(std::move(next));

    // The stuck scan ends later: what it learned is older and is dropped.
    stuck.memory.uid = 3;
    slot.put(std::move(stuck));
    EXPECT_EQ(slot.take().memory.uid, 2u);
}
