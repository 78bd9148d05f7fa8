#pragma once

#include <cstdint>

// A loopback TCP port that was free a moment ago (the kernel's pick for a bound socket).
std::uint16_t freePort();
