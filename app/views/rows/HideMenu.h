#pragma once

#include "views/rows/RowAction.h"

#include <cstdint>
#include <vector>

namespace tarnwick {

// The part of a row's menu that hides a port: nothing without ports, "Hide :3000" for one, a
// "Hide Port" submenu for several.
class HideMenu final {
public:
    static std::vector<RowMenuEntry> entries(const std::vector<std::uint16_t>& ports);
};

} // namespace tarnwick
