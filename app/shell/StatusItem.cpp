#include "shell/StatusItem.h"

#include "shell/AnchorScreen.h"
#include "shell/PopupPlacement.h"
#include "shell/TrayBar.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QEvent>
#include <QScreen>

namespace tarnwick {

StatusItem::StatusItem(std::function<std::vector<MenuEntry<TrayAction>>()> entries,
                       std::function<void(TrayAction)> run, QObject* parent)
    : QObject(parent), entries_(std::move(entries)), run_(std::move(run)),
      hostDrawsMenu_(hostDrawsMenu()) {
    // The menu is made anew each time it opens, so it always tells the current state.
    connect(&menu_, &QMenu::aboutToShow, this, [this] {
        emit menuOpening();
        fill();
    });
    // Some hosts ask for the menu's items before they show it: the first filling is up front.
    fill();
    tray_.setContextMenu(&menu_);
    menu_.installEventFilter(this);
    connect(&tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::Trigger) emit clicked();
    });
}

bool StatusItem::hostDrawsMenu() {
    // The same question Qt asks when it makes the icon: is there a StatusNotifierItem host?
    auto bus = QDBusConnection::sessionBus();
    const auto watcherName = QStringLiteral("org.kde.StatusNotifierWatcher");
    if (!bus.isConnected() || !bus.interface() ||
        !bus.interface()->isServiceRegistered(watcherName).value())
        return false;
    QDBusInterface watcher(watcherName, QStringLiteral("/StatusNotifierWatcher"), watcherName, bus);
    return watcher.property("IsStatusNotifierHostRegistered").toBool();
}

void StatusItem::fill() {
    menu_.clear();
    auto entries = entries_();
    // A host that draws the menu itself keeps the keys pressed in it: none are shown there.
    if (hostDrawsMenu_)
        for (auto& entry : entries)
            entry.shortcut.clear();
    fillMenu<TrayAction>(menu_, entries,
                         [this](const MenuEntry<TrayAction>& e) { run_(*e.action); });
}

bool StatusItem::eventFilter(QObject* watched, QEvent* event) {
    // Where the host tells the icon's area (XEmbed), the menu hangs from it like the panel does,
    // instead of opening at the pointer over the bar and the icon. Moved before it is mapped.
    if (watched == &menu_ && event->type() == QEvent::Show) {
        const auto icon = tray_.geometry();
        if (const auto* screen = anchorScreen(icon); screen && icon.isValid() && !icon.isEmpty())
            menu_.move(PopupPlacement::place(TrayBar::anchor(icon), menu_.size(),
                                             screen->availableGeometry()));
    }
    return QObject::eventFilter(watched, event);
}

void StatusItem::show(const TrayIconImage& image, int count) {
    if (isDrawn_ && image == image_ && count == count_) return;
    isDrawn_ = true;
    image_ = image;
    count_ = count;
    // Where the icon theme has the same picture, hosts that take icons by name get it and draw
    // it in their panel's own colour; the drawn pixmaps stay for every other host.
    const auto name = image.symbolicName();
    iconName_ = !name.isEmpty() && QIcon::hasThemeIcon(name) ? name : QString();
    tray_.setIcon(image.icon(iconName_));
    auto text = tr(tooltip);
    if (image.count && *image.count > 0)
        text += QStringLiteral("\n") + tr("%n servers", nullptr, count);
    tray_.setToolTip(text);
    if (!tray_.isVisible()) tray_.show();
}

} // namespace tarnwick
