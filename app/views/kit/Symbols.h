#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace tarnwick {

// The small monochrome symbols the windows draw, by name ("gearshape", "wifi", ...), rendered
// from our own SVG drawings at any size and in any colour. An unknown name gives a null result.
class Symbols final {
public:
    static bool exists(const QString& name);
    // A size × size pixmap (device-independent pixels) at the given device pixel ratio.
    static QPixmap pixmap(const QString& name, int size, const QColor& color,
                          qreal devicePixelRatio = 1.0);
    // The symbol as an image at 1× and 2×, for buttons and menus.
    static QIcon icon(const QString& name, const QColor& color, int size = 16);
};

} // namespace tarnwick
