#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace tarnwick {

// A QR code as a square of modules, made from the text's UTF-8 bytes in 8-bit mode at error
// correction level M. The quiet zone around it is the drawer's.
struct QrMatrix {
    int width = 0;             // modules per side
    std::vector<bool> modules; // row by row; true is dark

    bool isDark(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < width &&
               modules[static_cast<std::size_t>(y * width + x)];
    }

    // Absent when the text does not fit in a QR code (or is empty).
    static std::optional<QrMatrix> encode(std::string_view text);

    bool operator==(const QrMatrix&) const = default;
};

} // namespace tarnwick
