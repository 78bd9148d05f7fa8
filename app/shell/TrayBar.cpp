/*
 * Asks the X server which child of the root window lies at a point and turns it into the place a
 * popup hangs from. The one-argument anchor() looks up the screen and the bar, then hands both to
 * the other overload, which works on rectangles alone and chooses between the bar, the edge of the
 * available area and the target. Nothing is kept between calls.
 */
#include "shell/TrayBar.h"

#include "shell/AnchorScreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace tarnwick {

namespace {

// xcb allocates its replies with malloc, so they are released with free() and not delete.
struct Free {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, Free>;

bool isOurs(xcb_window_t window) {
    // handle() is tested first because winId() would create a native window where there is none
    // yet.
    for (const auto* ours : QGuiApplication::topLevelWindows())
        if (ours->handle() && ours->winId() == window) return true;
    return false;
}

} // namespace

std::optional<QRect> TrayBar::at(const QPoint& point) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11) return std::nullopt;
    auto* connection = x11->connection();
    const auto* screen = anchorScreen(QRect(point, QSize(1, 1)));
    if (!connection || !screen) return std::nullopt;
    const qreal ratio = screen->devicePixelRatio();
    const auto root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;

    // The child of the root window at the point: a top-level window, or a window manager's frame.
    const auto native = QPointF(point) * ratio;
    // Translating from root to root leaves the coordinates alone; the call is made for the child
    // window that the reply names.
    Reply<xcb_translate_coordinates_reply_t> under(xcb_translate_coordinates_reply(
        connection,
        xcb_translate_coordinates(connection, root, root, static_cast<int16_t>(native.x()),
                                  static_cast<int16_t>(native.y())),
        nullptr));
    if (!under || under->child == XCB_WINDOW_NONE || isOurs(under->child)) return std::nullopt;
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, under->child), nullptr));
    if (!geometry) return std::nullopt;
    const QRect area(qRound(geometry->x / ratio), qRound(geometry->y / ratio),
                     qRound(geometry->width / ratio), qRound(geometry->height / ratio));
    // A desktop or a compositor's overlay covers the screen: no bar to hang from.
    const auto whole = screen->geometry();
    // Nine tenths both ways, in whole numbers: on a 1920 by 1080 screen a bar 32 high gives 320
    // against 9720 and stays, while a window 1000 high gives 10000 and is dropped.
    if (area.width() * 10 >= whole.width() * 9 && area.height() * 10 >= whole.height() * 9)
        return std::nullopt;
    return area;
}

PopupPlacement::Anchor TrayBar::anchor(const QRect& target, const std::optional<QRect>& bar,
                                       const QRect& available, const QRect& screen) {
    const auto centre = target.center();
    if (bar && bar->contains(centre)) return PopupPlacement::fromBar(*bar, target, screen);
    if (!available.contains(centre)) {
        // A bar that reserves its room: the available area's edge on the click's side.
        using Side = PopupPlacement::Side;
        // The anchor is the first pixel outside the area: when that starts at y 32, a click at y
        // 10 hangs the popup below y 31. Top and bottom are tested before the sides, so they win
        // in a corner.
        if (centre.y() < available.top())
            return {{centre.x(), available.top() - 1, 1, 1}, Side::Below, 0};
        if (centre.y() > available.bottom())
            return {{centre.x(), available.bottom() + 1, 1, 1}, Side::Above, 0};
        if (centre.x() < available.left())
            return {{available.left() - 1, centre.y(), 1, 1}, Side::Right, 0};
        return {{available.right() + 1, centre.y(), 1, 1}, Side::Left, 0};
    }
    return PopupPlacement::fromIcon(target, screen);
}

PopupPlacement::Anchor TrayBar::anchor(const QRect& target) {
    const auto* screen = anchorScreen(target);
    if (!screen) return PopupPlacement::fromIcon(target, target);
    return anchor(target, at(target.center()), screen->availableGeometry(), screen->geometry());
}

} // namespace tarnwick
