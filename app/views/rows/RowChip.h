#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace tarnwick {

// The chips a row shows: the first k of its ports (one while hovered, three otherwise), the
// first port drawn as the main one, and how many more there are.
struct RowChips {
    struct Chip {
        std::uint16_t port = 0;
        bool isMain = false;
        QString does; // what a click does, for screen readers: "Opens http://localhost:3000"
        bool operator==(const Chip&) const = default;
    };
    std::vector<Chip> chips;
    int overflow = 0; // shown as "+N" when above 0

    static RowChips of(const std::vector<std::uint16_t>& ports, bool isHovered,
                       const std::function<QString(std::uint16_t)>& does);
    bool operator==(const RowChips&) const = default;

    // The ports as a screen reader says them: "port 3000", "ports 3000, 3001 and 5173".
    static QString spoken(const std::vector<std::uint16_t>& ports);
};

// The stop control at the end of a row.
enum class StopControl { None, Spinner, ForceStop, StopButton };

} // namespace tarnwick
