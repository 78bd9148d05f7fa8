#pragma once

#include <QProxyStyle>

namespace tarnwick {

// The application's style with a focus ring every push button shows while the keyboard moved
// the focus to it (Tab, a shortcut), as the drawn controls do: the default style marks a
// focused button with a tint of its frame that is hard to see, and not at all on some themes.
class FocusRingStyle final : public QProxyStyle {
public:
    // Over the style named key (the one the application would use).
    explicit FocusRingStyle(const QString& key) : QProxyStyle(key) {}

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    // Whether option is a button's state that shows the ring.
    static bool showsRing(const QStyleOption& option);
};

} // namespace tarnwick
