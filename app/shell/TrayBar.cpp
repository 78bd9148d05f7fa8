#include "TrayBar.h"

#include "AnchorScreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace tarnwick {

namespace {

struct Free {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, Free>;

bool isOurs(xcb_window_t window) {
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
    if (area.width() * 10 >= whole.width() * 9 && area.height() * 10 >= whole.height() * 9)
        return std::nullopt;
    return area;
}

QRect TrayBar::anchor(const QPoint& point, const std::optional<QRect>& bar,
                      const QRect& available) {
    if (bar && bar->contains(point)) {
        if (bar->width() >= bar->height()) return {point.x(), bar->top(), 1, bar->height()};
        return {bar->left(), point.y(), bar->width(), 1};
    }
    if (!available.contains(point)) {
        // A bar that reserves its room: the available area's edge on the click's side.
        if (point.y() < available.top()) return {point.x(), available.top() - 1, 1, 1};
        if (point.y() > available.bottom()) return {point.x(), available.bottom() + 1, 1, 1};
        if (point.x() < available.left()) return {available.left() - 1, point.y(), 1, 1};
        return {available.right() + 1, point.y(), 1, 1};
    }
    return {point, QSize(1, 1)};
}

} // namespace tarnwick
