#pragma once

#include "model/PortStore.h"
#include "model/Preferences.h"
#include "shell/BarColour.h"
#include "shell/NoTrayWindow.h"
#include "shell/PanelPopup.h"
#include "shell/StatusItem.h"
#include "update/UpdateWindow.h"
#include "update/Updater.h"
#include "views/windows/WindowController.h"

#include <QObject>
#include <QRect>
#include <QTimer>
#include <memory>
#include <optional>

namespace tarnwick {

class PanelView;

// The application: owns the store, the updater, the tray icon with its menu, the panel and the
// windows, and wires the panel's visibility into the store's refresh rate.
class AppController final : public QObject {
    Q_OBJECT
public:
    explicit AppController(Preferences& prefs, QObject* parent = nullptr);
    ~AppController() override;

    // Icon, first scan and timer, panel wiring, icon updates, the welcome window on a first run.
    void start();

    void showPanel();
    void togglePanel();
    void closePanel();
    bool isPanelShown() const;
    void openWelcome();
    void openSettings();
    void checkForUpdates();
    void quit();

    PortStore& store() { return *store_; }
    Updater& updater() { return *updater_; }
    PanelView& panel();
    StatusItem* statusItem() const { return statusItem_.get(); }
    NoTrayWindow* noTrayWindow() const { return noTray_.get(); }

private:
    void setUpStatusItem();
    void leaveWindowForTray();
    void showPanelOnceIconIsPlaced();
    PopupPlacement::Anchor panelAnchor() const;
    // The tray icon's area, or where the pointer is when the host does not tell.
    QRect iconArea() const;
    void refreshIcon();
    std::vector<MenuEntry<TrayAction>> menuEntries() const;
    void run(TrayAction action);

    Preferences& prefs_;
    std::unique_ptr<PortStore> store_;
    UpdateWindow updateWindow_;
    std::unique_ptr<Updater> updater_;
    std::unique_ptr<StatusItem> statusItem_;
    std::unique_ptr<PanelPopup> popup_;
    std::unique_ptr<NoTrayWindow> noTray_;
    PanelView* panel_ = nullptr; // owned by whichever of the two holds it
    WindowController settings_;
    WindowController welcome_;
    QTimer trayWatch_;
    // Where the icon was last clicked, for hosts that do not tell its area.
    std::optional<QRect> clicked_;
    BarColour barColour_;
};

} // namespace tarnwick
