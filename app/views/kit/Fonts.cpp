#include "views/kit/Fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace tarnwick {

QFont Fonts::sized(qreal pixels, QFont::Weight weight, bool fixedPitch) {
    QFont font =
        fixedPitch ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QGuiApplication::font();
    // Qt scales the whole window for high-density screens and keeps a logical 96 dpi, so
    // points are three quarters of a logical pixel; point sizes also allow fractions.
    font.setPointSizeF(pixels * 72.0 / 96.0);
    font.setWeight(weight);
    return font;
}

} // namespace tarnwick
