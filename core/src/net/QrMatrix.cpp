#include "tarnwick/net/QrMatrix.h"

#include <memory>
#include <qrencode.h>

namespace tarnwick {

std::optional<QrMatrix> QrMatrix::encode(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // Version 0 lets the encoder pick the smallest symbol that holds the data.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(static_cast<int>(text.size()),
                          reinterpret_cast<const unsigned char*>(text.data()), 0, QR_ECLEVEL_M),
        QRcode_free);
    if (!code || code->width <= 0) return std::nullopt;
    QrMatrix matrix;
    matrix.width = code->width;
    const auto count =
        static_cast<std::size_t>(code->width) * static_cast<std::size_t>(code->width);
    matrix.modules.resize(count);
    // libqrencode: bit 0 of each byte is the module's colour; the rest is its own bookkeeping.
    for (std::size_t i = 0; i < count; ++i)
        matrix.modules[i] = (code->data[i] & 1) != 0;
    return matrix;
}

} // namespace tarnwick
