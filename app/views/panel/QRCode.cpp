/*
 * Turns text into a grayscale image by painting each dark module of the encoded matrix as a black
 * square.
 */
#include "views/panel/QRCode.h"

#include "tarnwick/net/QrMatrix.h"

namespace tarnwick {

std::optional<QImage> QRCode::image(const std::string& text) {
    const auto matrix = QrMatrix::encode(text);
    if (!matrix) return std::nullopt;
    // The quiet zone counts on both sides: a width of 25 gives (25 + 4) * 8 = 232 pixels.
    const int side = (matrix->width + 2 * quietZone) * moduleSize;
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    for (int y = 0; y < matrix->width; ++y) {
        for (int x = 0; x < matrix->width; ++x) {
            if (!matrix->isDark(x, y)) continue;
            const int left = (x + quietZone) * moduleSize;
            const int top = (y + quietZone) * moduleSize;
            // Grayscale8 has one byte per pixel, so left serves as a byte offset.
            for (int row = top; row < top + moduleSize; ++row)
                std::fill_n(image.scanLine(row) + left, moduleSize, 0);
        }
    }
    return image;
}

} // namespace tarnwick
