#include "RowChip.h"

#include <algorithm>

namespace tarnwick {

RowChips RowChips::of(const std::vector<std::uint16_t>& ports, bool isHovered) {
    const std::size_t k = isHovered ? 1 : 3;
    RowChips result;
    for (std::size_t i = 0; i < std::min(k, ports.size()); ++i)
        result.chips.push_back({ports[i], ports[i] == ports.front()});
    result.overflow = ports.size() > k ? static_cast<int>(ports.size() - k) : 0;
    return result;
}

} // namespace tarnwick
