#pragma once

#include "shell/TrayIconImage.h"
#include "shell/TrayMenu.h"
#include "views/kit/MenuEntry.h"

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>
#include <functional>
#include <vector>

namespace tarnwick {

// Tarnwick's icon in the system tray and its menu. The host may speak StatusNotifierItem or
// XEmbed; Qt picks one when the icon is made.
class StatusItem final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* tooltip = QT_TR_NOOP("Tarnwick — your local servers");

    StatusItem(std::function<std::vector<MenuEntry<TrayAction>>()> entries,
               std::function<void(TrayAction)> run, QObject* parent = nullptr);

    // Draws the icon again only when what it shows changed.
    void show(const TrayIconImage& image, int count);
    const TrayIconImage& image() const { return image_; }
    // The themed icon's name offered with the picture; empty when none is.
    const QString& iconName() const { return iconName_; }
    QSystemTrayIcon& tray() { return tray_; }
    QMenu& menu() { return menu_; }
    // The icon's area on screen; empty where the host does not tell (StatusNotifierItem).
    QRect geometry() const { return tray_.geometry(); }

    // Whether a StatusNotifierItem host shows the icon, and with it draws the menu from its
    // D-Bus copy: keys pressed in that menu are the host's.
    static bool hostDrawsMenu();

signals:
    void clicked();
    void menuOpening();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill();

    std::function<std::vector<MenuEntry<TrayAction>>()> entries_;
    std::function<void(TrayAction)> run_;
    bool hostDrawsMenu_;
    QSystemTrayIcon tray_;
    QMenu menu_;
    TrayIconImage image_;
    QString iconName_;
    int count_ = -1;
    bool isDrawn_ = false;
};

} // namespace tarnwick
