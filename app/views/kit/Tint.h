#pragma once

#include <QColor>
#include <QPalette>

namespace tarnwick {

// The colours of text and symbols, taken from the palette so that they follow light and dark
// themes: primary, secondary and tertiary text, the accent, and the fixed warning colours.
class Tint final {
public:
    static QColor primary(const QPalette& palette);
    static QColor secondary(const QPalette& palette);
    static QColor tertiary(const QPalette& palette);
    static QColor accent(const QPalette& palette);
    // The primary colour at a low opacity: hovered rows, plain chips.
    static QColor wash(const QPalette& palette, qreal opacity = 0.07);
    static QColor orange(const QPalette& palette);
    static QColor red(const QPalette& palette);
    static bool isDark(const QPalette& palette);
    // The colour with its opacity multiplied: dimmed texts.
    static QColor faded(QColor color, qreal opacity);
};

} // namespace tarnwick
