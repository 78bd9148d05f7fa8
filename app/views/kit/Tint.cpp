/*
 * Derives every text and symbol colour from a palette. The named colours pick a base colour, and
 * most pass it through readable, which flattens it onto its background and shifts it toward black
 * or white until the contrast is enough. Nothing is stored, so callers must ask again when the
 * palette changes.
 */
#include "views/kit/Tint.h"

#include <cmath>

namespace tarnwick {

namespace {

QColor withAlpha(QColor color, qreal alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

// Relative luminance: each sRGB channel is made linear first, then weighted, green the most. Alpha
// is ignored, so flatten translucent colours with over beforehand.
double luminance(const QColor& color) {
    const auto channel = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
           0.0722 * channel(color.blueF());
}

QColor mix(const QColor& from, const QColor& to, double t) {
    return QColor::fromRgbF(static_cast<float>(from.redF() + (to.redF() - from.redF()) * t),
                            static_cast<float>(from.greenF() + (to.greenF() - from.greenF()) * t),
                            static_cast<float>(from.blueF() + (to.blueF() - from.blueF()) * t));
}

} // namespace

bool Tint::isDark(const QPalette& palette) {
    return palette.color(QPalette::Window).lightnessF() < 0.5;
}

// Only the foreground's alpha counts; the background is taken as opaque, and so is the result.
QColor Tint::over(const QColor& foreground, const QColor& background) {
    return mix(background, foreground, foreground.alphaF());
}

double Tint::contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    // The 0.05 keeps the divisor above zero: white on black is 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor Tint::readable(const QColor& foreground, const QColor& background, double minimum) {
    const auto bg = over(background, Qt::white); // a translucent background on a light window
    const auto shown = over(foreground, bg);
    if (contrast(shown, bg) >= minimum) return shown;
    const QColor extreme =
        contrast(Qt::black, bg) > contrast(Qt::white, bg) ? Qt::black : Qt::white;
    // Moved a little past the line: small text is anti-aliased, and its thin strokes never
    // quite reach their full colour.
    const double target = std::min(minimum * 1.08, contrast(extreme, bg));
    // Bisection: high is always a mix that meets the target, starting at the extreme itself, so
    // returning high rather than low keeps the promise. Sixteen halvings narrow the gap to
    // 1/65536.
    double low = 0;
    double high = 1;
    for (int step = 0; step < 16; ++step) {
        const double t = (low + high) / 2;
        (contrast(mix(shown, extreme, t), bg) >= target ? high : low) = t;
    }
    return mix(shown, extreme, high);
}

QColor Tint::rowBackground(const QPalette& palette) {
    return over(wash(palette), palette.color(QPalette::Window));
}

QColor Tint::primary(const QPalette& palette) {
    return palette.color(QPalette::WindowText);
}

QColor Tint::secondary(const QPalette& palette) {
    return readable(withAlpha(primary(palette), 0.62), rowBackground(palette));
}

QColor Tint::tertiary(const QPalette& palette) {
    // Lighter than secondary where the theme leaves room, never below the text minimum.
    return readable(withAlpha(primary(palette), 0.45), rowBackground(palette));
}

QColor Tint::accent(const QPalette& palette) {
    return palette.color(QPalette::Highlight);
}

QColor Tint::accentText(const QPalette& palette) {
    // The fill is itself tinted with the accent, which brings it closer to the text, so the
    // contrast is measured against the fill and not the bare row.
    const auto chip = over(withAlpha(accent(palette), accentFill), rowBackground(palette));
    return readable(accent(palette), chip);
}

QColor Tint::wash(const QPalette& palette, qreal opacity) {
    return withAlpha(primary(palette), opacity);
}

QColor Tint::faded(QColor color, qreal opacity) {
    // Multiplies where withAlpha replaces: a colour at 0.5 faded by 0.5 ends at 0.25.
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

QColor Tint::orange(const QPalette& palette) {
    const auto base = isDark(palette) ? QColor(255, 159, 10) : QColor(214, 110, 0);
    return readable(base, rowBackground(palette));
}

QColor Tint::red(const QPalette& palette) {
    const auto base = isDark(palette) ? QColor(255, 69, 58) : QColor(224, 36, 28);
    return readable(base, rowBackground(palette));
}

QColor Tint::focus(const QPalette& palette) {
    return readable(accent(palette), palette.color(QPalette::Window), controlContrast);
}

} // namespace tarnwick
