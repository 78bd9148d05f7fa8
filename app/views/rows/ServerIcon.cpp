/*
 * Paints the square that identifies a server: an app's icon, the app's initial on a grey badge, or
 * a symbol on a coloured badge. setServer works out the kind, symbol and icon ahead of time and
 * repaints only when one of its inputs changed; paintEvent then just picks among the stored
 * results. Being a container engine overrides everything else, in the choice of symbol, icon and
 * colours alike.
 */
#include "views/rows/ServerIcon.h"

#include "tarnwick/scan/ServerScanner.h"
#include "views/kit/BadgeView.h"
#include "views/kit/Fonts.h"

#include <QFileInfo>
#include <QPainter>

namespace tarnwick {

namespace {

constexpr qreal badgeSide = 26;
constexpr qreal badgeRadius = 7;
constexpr int badgeSymbol = 14;

} // namespace

ServerIcon::ServerIcon(const Server& server, QWidget* parent) : QWidget(parent) {
    setFixedSize(side, side);
    setServer(server);
}

void ServerIcon::setServer(const Server& server) {
    const auto badge = symbol(server);
    const bool engine = ServerScanner::isEngine(server);
    // Spares the icon lookup and a repaint on updates that change nothing here. The kind starts
    // out empty, so the first call from the constructor always gets past this.
    if (kind_ == server.kind && symbol_ == badge && isEngine_ == engine) return;
    kind_ = server.kind;
    symbol_ = badge;
    isEngine_ = engine;
    appIcon_ = server.kind.app() && !engine ? appIcon(*server.kind.app()) : QIcon();
    update();
}

void ServerIcon::setOpacity(qreal opacity) {
    if (qFuzzyCompare(opacity, opacity_)) return;
    opacity_ = opacity;
    update();
}

QString ServerIcon::symbol(const Server& server) {
    // The order decides: an engine gets the box whatever else it is, and the tunnel check is
    // reached only by web servers.
    if (ServerScanner::isEngine(server)) return QStringLiteral("shippingbox.fill");
    if (!server.isWeb()) return QStringLiteral("cylinder.split.1x2.fill");
    if (server.command == "ssh tunnel" || server.title == "ssh tunnel")
        return QStringLiteral("arrow.left.arrow.right");
    return QStringLiteral("chevron.left.forwardslash.chevron.right");
}

// A name starting with a slash is taken as an image file and has no fallback: if the file is
// missing the icon is null and the initial is painted. Other names are looked up in the icon
// theme, with the generic executable icon for empty or unknown ones.
QIcon ServerIcon::appIcon(const ServerKind::App& app) {
    const auto name = QString::fromStdString(app.icon);
    if (name.startsWith('/')) return QFileInfo(name).isFile() ? QIcon(name) : QIcon();
    if (!name.isEmpty() && QIcon::hasThemeIcon(name)) return QIcon::fromTheme(name);
    return QIcon::fromTheme(QStringLiteral("application-x-executable"));
}

void ServerIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity_);
    if (!kind_) return;
    if (const auto* app = kind_->app(); app && !isEngine_) {
        // An app whose icon was found takes the whole square; the badges are 26 pixels wide and
        // leave a margin of 1 on each side of the 28.
        if (!appIcon_.isNull()) {
            appIcon_.paint(&painter, rect());
            return;
        }
        // No icon anywhere: a neutral badge with the app's initial.
        const QRectF badge(1, 1, badgeSide, badgeSide);
        BadgeView::paint(painter, badge, badgeRadius, {QColor(150, 150, 158), QColor(99, 99, 108)},
                         QString(), 0, devicePixelRatioF());
        painter.setPen(Qt::white);
        painter.setFont(Fonts::sized(14, QFont::Bold));
        painter.drawText(badge, Qt::AlignCenter,
                         QString::fromStdString(app->name).left(1).toUpper());
        return;
    }
    BadgeView::paint(painter, QRectF(1, 1, badgeSide, badgeSide), badgeRadius,
                     isEngine_             ? Brand::containerColors()
                     : kind_->isDatabase() ? Brand::databaseColors()
                                           : Brand::serverColors(),
                     symbol_, badgeSymbol, devicePixelRatioF());
}

} // namespace tarnwick
