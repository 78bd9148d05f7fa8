#pragma once

#include <QIcon>
#include <QPixmap>

namespace tarnwick {

// Tarnwick's own icon, the open door on the amber-to-orange badge, drawn from its SVG.
class AppIcon final {
public:
    static QPixmap pixmap(int size, qreal devicePixelRatio = 1.0);
    static QIcon icon();
};

} // namespace tarnwick
