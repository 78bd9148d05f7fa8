/*
 * Builds a label whose size goes through Fonts::sized, which takes pixels: 12 gives a 9 point
 * font.
 */
#include "views/kit/SecondaryLabel.h"

#include "views/kit/Fonts.h"
#include "views/kit/Tint.h"

namespace tarnwick {

QLabel* secondaryLabel(const QString& text, qreal size, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(Fonts::sized(size));
    auto palette = label->palette();
    // WindowText is the role QLabel draws its text in.
    palette.setColor(QPalette::WindowText, Tint::secondary(palette));
    label->setPalette(palette);
    return label;
}

} // namespace tarnwick
