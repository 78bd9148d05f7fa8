#pragma once

#include <cstdint>

// A loopback TCP port that was free a moment ago (the kernel's pick for a bound socket).
std::uint16_t freePort();

// The first of count consecutive loopback TCP ports in [lowest, highest] that were free a moment
// ago; 0 when there are none.
std::uint16_t freePorts(unsigned count, std::uint16_t lowest, std::uint16_t highest);
