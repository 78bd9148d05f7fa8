/*
 * Makes Fusion's scroll bars transient and thin by answering two style queries itself and passing
 * the others to the base. Each call of apply creates a style of its own for that area and its two
 * bars.
 */
#include "OverlayScrollStyle.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QStyleFactory>

namespace tarnwick {

// Fusion draws transient bars as a thin rounded handle without buttons, whatever the desktop's
// own style does with them.
OverlayScrollStyle::OverlayScrollStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

int OverlayScrollStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                  QStyleHintReturn* returnData) const {
    if (hint == SH_ScrollBar_Transient) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

int OverlayScrollStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                                    const QWidget* widget) const {
    if (metric == PM_ScrollBarExtent) return thickness;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

void OverlayScrollStyle::apply(QAbstractScrollArea* area) {
    auto* style = new OverlayScrollStyle;
    // setStyle takes no ownership, so the area is made the parent that deletes it.
    style->setParent(area);
    area->setStyle(style);
    // A widget's style does not pass to its children, so each bar needs it set.
    area->verticalScrollBar()->setStyle(style);
    area->horizontalScrollBar()->setStyle(style);
}

} // namespace tarnwick
