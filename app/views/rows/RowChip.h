#pragma once

#include <cstdint>
#include <vector>

namespace tarnwick {

// The chips a row shows: the first k of its ports (one while hovered, three otherwise), the
// first port drawn as the main one, and how many more there are.
struct RowChips {
    struct Chip {
        std::uint16_t port = 0;
        bool isMain = false;
        bool operator==(const Chip&) const = default;
    };
    std::vector<Chip> chips;
    int overflow = 0; // shown as "+N" when above 0

    static RowChips of(const std::vector<std::uint16_t>& ports, bool isHovered);
    bool operator==(const RowChips&) const = default;
};

// The stop control at the end of a row.
enum class StopControl { None, Spinner, ForceStop, StopButton };

} // namespace tarnwick
