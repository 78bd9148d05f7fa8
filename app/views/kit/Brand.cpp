/*
 * Serves fixed colour pairs and turns a pair into a gradient. Each pair is a function-local
 * static, built on the first call and then shared, so the returned reference stays valid until the
 * program exits.
 */
#include "views/kit/Brand.h"

namespace tarnwick {

const Brand::Colors& Brand::serverColors() {
    static const Colors colors{QColor::fromRgbF(0.98f, 0.80f, 0.08f),
                               QColor::fromRgbF(0.98f, 0.45f, 0.09f)};
    return colors;
}

const Brand::Colors& Brand::containerColors() {
    static const Colors colors{QColor::fromRgbF(0.13f, 0.66f, 0.96f),
                               QColor::fromRgbF(0.05f, 0.40f, 0.85f)};
    return colors;
}

const Brand::Colors& Brand::databaseColors() {
    static const Colors colors{QColor::fromRgbF(0.38f, 0.65f, 0.98f),
                               QColor::fromRgbF(0.31f, 0.27f, 0.90f)};
    return colors;
}

QLinearGradient Brand::diagonal(const QRectF& rect, const Colors& colors) {
    // The end points are in the painter's coordinates, so rect has to be the area being filled.
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0, colors[0]);
    gradient.setColorAt(1, colors[1]);
    return gradient;
}

} // namespace tarnwick
