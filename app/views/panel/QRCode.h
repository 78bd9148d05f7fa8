#pragma once

#include <QImage>
#include <optional>
#include <string>

namespace tarnwick {

// A QR code of a text as an image: each module 8 × 8 pixels, black on white with a quiet zone,
// drawn without smoothing. Absent when the text cannot be encoded (too long).
class QRCode final {
public:
    static constexpr int moduleSize = 8; // pixels
    static constexpr int quietZone = 2;  // modules on every side

    static std::optional<QImage> image(const std::string& text);
};

} // namespace tarnwick
