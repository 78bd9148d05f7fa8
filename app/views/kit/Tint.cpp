#include "Tint.h"

namespace tarnwick {

namespace {
QColor withAlpha(QColor color, qreal alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}
} // namespace

bool Tint::isDark(const QPalette& palette) {
    return palette.color(QPalette::Window).lightnessF() < 0.5;
}

QColor Tint::primary(const QPalette& palette) {
    return palette.color(QPalette::WindowText);
}

QColor Tint::secondary(const QPalette& palette) {
    return withAlpha(primary(palette), 0.6);
}

QColor Tint::tertiary(const QPalette& palette) {
    return withAlpha(primary(palette), 0.32);
}

QColor Tint::accent(const QPalette& palette) {
    return palette.color(QPalette::Highlight);
}

QColor Tint::wash(const QPalette& palette, qreal opacity) {
    return withAlpha(primary(palette), opacity);
}

QColor Tint::faded(QColor color, qreal opacity) {
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

QColor Tint::orange(const QPalette& palette) {
    return isDark(palette) ? QColor(255, 159, 10) : QColor(214, 110, 0);
}

QColor Tint::red(const QPalette& palette) {
    return isDark(palette) ? QColor(255, 69, 58) : QColor(224, 36, 28);
}

} // namespace tarnwick
