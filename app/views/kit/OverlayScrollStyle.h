#pragma once

#include <QProxyStyle>

class QAbstractScrollArea;

namespace tarnwick {

// Scroll bars drawn over the content as a thin handle that appears while scrolling, as desktops
// do for popovers and lists, instead of a bar with arrow buttons that takes the rows' width.
class OverlayScrollStyle final : public QProxyStyle {
    Q_OBJECT
public:
    static constexpr int thickness = 8;

    OverlayScrollStyle();
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;

    // Gives a scroll area's bars this look; the style lives as long as the area.
    static void apply(QAbstractScrollArea* area);
};

} // namespace tarnwick
