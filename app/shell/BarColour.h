#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QRect>
#include <functional>
#include <optional>

namespace tarnwick {

// The tray bar's colour, remembered. Reading it grabs part of the screen, and the icon is drawn
// again at every change of the list (every few seconds while servers come and go), so it is
// read again only when the icon moved, after forget(), or once it is a minute old (the bar's
// theme may have changed; nothing tells an application).
class BarColour final {
public:
    using Reader = std::function<std::optional<QColor>(const std::optional<QRect>& target)>;

    // reader reads the bar at target: TrayBackground::find by default.
    explicit BarColour(Reader reader = {});

    std::optional<QColor> at(const std::optional<QRect>& target);
    void forget() { isRead_ = false; }

private:
    Reader reader_;
    bool isRead_ = false;
    std::optional<QRect> target_;
    std::optional<QColor> colour_;
    QElapsedTimer age_;
};

} // namespace tarnwick
