#pragma once

#include <QColor>
#include <QPalette>

namespace tarnwick {

// The colours of text and symbols, taken from the palette so that they follow light and dark
// themes. Every colour that text is drawn in is made to stand at least 4.5:1 against what it is
// drawn on (the contrast ratio of the Web Content Accessibility Guidelines), whatever the theme
// gives: a theme's highlight or a fixed orange is darkened or lightened until it does.
class Tint final {
public:
    static constexpr double textContrast = 4.5;
    static constexpr double controlContrast = 3.0; // focus rings, symbols that stand alone

    static QColor primary(const QPalette& palette);
    static QColor secondary(const QPalette& palette);
    static QColor tertiary(const QPalette& palette);
    // The theme's highlight, for fills.
    static QColor accent(const QPalette& palette);
    // Text in the accent colour on a fill of the accent at accentFill opacity: the main chip.
    static QColor accentText(const QPalette& palette);
    static constexpr qreal accentFill = 0.16;
    // The primary colour at a low opacity: hovered rows, plain chips.
    static QColor wash(const QPalette& palette, qreal opacity = 0.07);
    static QColor orange(const QPalette& palette);
    static QColor red(const QPalette& palette);
    static QColor focus(const QPalette& palette);
    static bool isDark(const QPalette& palette);
    // The colour with its opacity multiplied: dimmed texts.
    static QColor faded(QColor color, qreal opacity);

    // What a row's text is drawn on at worst: the window under the hover wash.
    static QColor rowBackground(const QPalette& palette);
    // foreground over background, as it shows.
    static QColor over(const QColor& foreground, const QColor& background);
    // The ratio of two opaque colours' relative luminances, lighter over darker: 1 to 21.
    static double contrast(const QColor& a, const QColor& b);
    // foreground as it shows over background, moved toward black or white, whichever the
    // background leaves more room for, just far enough to reach minimum; opaque.
    static QColor readable(const QColor& foreground, const QColor& background,
                           double minimum = textContrast);
};

} // namespace tarnwick
