/*
 * Finds the bar's rectangle, grabs those pixels from the screen and returns their most frequent
 * colour. find asks TrayBar for the bar under the target and falls back to firstDock, which walks
 * the root window's children over Qt's own xcb connection; the rectangle is then cut to one screen
 * and the grabbed image goes to dominant. Without X11, a bar or a screen for it, the answer is
 * nullopt.
 */
#include "shell/TrayBackground.h"

#include "shell/AnchorScreen.h"
#include "shell/TrayBar.h"

#include <QGuiApplication>
#include <QHash>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace tarnwick {

namespace {

// xcb hands out replies allocated with malloc, which the receiver must release with free, not
// delete.
struct Free {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, Free>;

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    // The 1 asks for existing atoms only: a name no client has interned yields XCB_ATOM_NONE
    // instead of a new atom, and firstDock can then stop early because no window carries that
    // type.
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(qstrlen(name)), name),
        nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The first mapped top-level window of type dock (panels set it, trayer too), in logical pixels.
std::optional<QRect> firstDock() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    auto* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return std::nullopt;
    const auto root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const auto type = atom(connection, "_NET_WM_WINDOW_TYPE");
    const auto dock = atom(connection, "_NET_WM_WINDOW_TYPE_DOCK");
    if (type == XCB_ATOM_NONE || dock == XCB_ATOM_NONE) return std::nullopt;
    Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr));
    if (!tree) return std::nullopt;
    const auto* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const auto window = children[i];
        Reply<xcb_get_property_reply_t> types(xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, type, XCB_ATOM_ATOM, 0, 8),
            nullptr));
        // A window without the property answers with format 0; only 32-bit items can be read as
        // atoms below.
        if (!types || types->format != 32) continue;
        const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(types.get()));
        // The length is in bytes and an atom takes four, so a length of 8 means two atoms; the
        // request caps the list at eight.
        const int n = xcb_get_property_value_length(types.get()) / 4;
        if (std::find(values, values + n, dock) == values + n) continue;
        Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, window), nullptr));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
        Reply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
        if (!geometry || geometry->width == 0 || geometry->height == 0) continue;
        const auto* screen = QGuiApplication::primaryScreen();
        const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
        // The geometry is in device pixels relative to the root, the window's parent. At ratio 2 a
        // bar of 3840 by 64 becomes 1920 by 32, and the minimum of 1 keeps a very thin one from
        // rounding to an empty rectangle.
        return QRect(qRound(geometry->x / ratio), qRound(geometry->y / ratio),
                     qMax(1, qRound(geometry->width / ratio)),
                     qMax(1, qRound(geometry->height / ratio)));
    }
    return std::nullopt;
}

} // namespace

std::optional<QColor> TrayBackground::dominant(const QImage& image) {
    if (image.isNull()) return std::nullopt;
    // Colours counted in steps of 8 per channel, so a gradient's neighbours count together.
    QHash<QRgb, int> counts;
    const auto rgb = image.convertToFormat(QImage::Format_RGB32);
    QRgb best = 0;
    int most = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            // Clears the low three bits of each channel and the alpha byte, so 0x28 to 0x2f all
            // count as 0x28. The | 4 on return puts the answer in the middle of that step, at
            // 0x2c.
            const QRgb key = line[x] & 0xf8f8f8;
            const int n = ++counts[key];
            // On a tie, the colour that reached the count first stays.
            if (n > most) {
                most = n;
                best = key;
            }
        }
    }
    return QColor(qRed(best) | 4, qGreen(best) | 4, qBlue(best) | 4);
}

std::optional<QColor> TrayBackground::find(const std::optional<QRect>& target) {
    if (!qGuiApp || !qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        return std::nullopt;
    std::optional<QRect> bar;
    if (target && target->isValid()) bar = TrayBar::at(target->center());
    if (!bar) bar = firstDock();
    if (!bar) return std::nullopt;
    auto* screen = anchorScreen(*bar);
    if (!screen) return std::nullopt;
    const auto area = bar->intersected(screen->geometry());
    if (area.isEmpty()) return std::nullopt;
    // With window 0, grabWindow takes coordinates relative to its screen: on a screen starting at
    // x = 1920, a bar at 1920 is grabbed from 0.
    const auto local = area.translated(-screen->geometry().topLeft());
    return dominant(
        screen->grabWindow(0, local.x(), local.y(), local.width(), local.height()).toImage());
}

} // namespace tarnwick
