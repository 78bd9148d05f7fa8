#pragma once

#include <string>

namespace tarnwick {

// The server or container whose QR code the panel shows: its title and its network URL.
struct PhoneTarget {
    std::string title;
    std::string url;
    bool operator==(const PhoneTarget&) const = default;
};

} // namespace tarnwick
