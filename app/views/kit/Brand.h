#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QRectF>
#include <array>

namespace tarnwick {

// The three two-colour gradients of Tarnwick's badges, drawn from the top-left corner (first
// colour) to the bottom-right corner (second colour).
class Brand final {
public:
    using Colors = std::array<QColor, 2>;

    static const Colors& serverColors();    // amber to orange
    static const Colors& containerColors(); // sky blue to blue
    static const Colors& databaseColors();  // light blue to indigo

    static QLinearGradient diagonal(const QRectF& rect, const Colors& colors);
};

} // namespace tarnwick
