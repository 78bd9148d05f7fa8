#include "shell/AppController.h"

#include "model/LaunchAtLogin.h"
#include "shell/AnchorScreen.h"
#include "shell/TrayBar.h"
#include "views/kit/Tint.h"
#include "views/panel/PanelView.h"
#include "views/windows/SettingsView.h"
#include "views/windows/WelcomeView.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QScreen>

namespace tarnwick {

namespace {
constexpr int trayWatchInterval = 2000; // ms
constexpr int iconPlacementWait = 2000; // ms
} // namespace

AppController::AppController(Preferences& prefs, QObject* parent)
    : QObject(parent), prefs_(prefs), store_(std::make_unique<PortStore>(prefs)),
      // The update window raises itself; a tray application has nothing else to bring up.
      updater_(Updater::make(&updateWindow_, [] {})),
      settings_([this] { return SettingsView::window(prefs_, *updater_); }), welcome_([this] {
          const auto openPanel = [this] {
              welcome_.close();
              showPanel();
          };
          return WelcomeView::window(
              openPanel, [this] { welcome_.close(); }, LaunchAtLogin::isEnabled(),
              statusItem_ ? statusItem_->image().icon() : TrayIconImage().icon());
      }) {
    popup_ = std::make_unique<PanelPopup>();
    const std::vector<WindowShortcut> keys{
        {QKeySequence(QString::fromLatin1(TrayMenu::settingsKeys)), [this] { openSettings(); }},
        {QKeySequence(QString::fromLatin1(TrayMenu::quitKeys)), [this] { quit(); }},
    };
    settings_.setShortcuts(keys);
    welcome_.setShortcuts(keys);
    for (auto* controller : {&settings_, &welcome_})
        controller->setScreen([this] { return anchorScreen(iconArea()); });
    for (const auto& [sequence, run] : keys) {
        auto* action = new QAction(popup_.get());
        action->setShortcut(sequence);
        connect(action, &QAction::triggered, this, run, Qt::QueuedConnection);
        popup_->addAction(action);
    }
    connect(popup_.get(), &PanelPopup::shown, this, [this] { store_->setPanelOpen(true); });
    connect(popup_.get(), &PanelPopup::closed, this, [this] { store_->setPanelOpen(false); });
    connect(popup_.get(), &PanelPopup::roomKnown, this, [this](const QSize& room) {
        if (panel_) panel_->setRoom(room);
    });
    connect(popup_.get(), &PanelPopup::rightClickedOutside, this, [this](const QPoint& point) {
        if (statusItem_ && statusItem_->geometry().contains(point))
            statusItem_->menu().popup(point);
    });
    trayWatch_.setInterval(trayWatchInterval);
    connect(&trayWatch_, &QTimer::timeout, this, [this] {
        if (QSystemTrayIcon::isSystemTrayAvailable()) leaveWindowForTray();
    });
}

AppController::~AppController() {
    // The panel goes before the store it reads.
    delete panel_;
}

PanelView& AppController::panel() {
    // Made on first use: a panel nobody opened costs neither memory nor start-up time.
    if (!panel_) {
        const auto onSettings = [this] {
            closePanel();
            openSettings();
        };
        panel_ = new PanelView(*store_, prefs_, onSettings, [this] { quit(); });
        if (noTray_)
            noTray_->setContent(panel_);
        else
            popup_->setContent(panel_);
    }
    return *panel_;
}

void AppController::start() {
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        setUpStatusItem();
    } else {
        noTray_ = std::make_unique<NoTrayWindow>();
        connect(noTray_.get(), &NoTrayWindow::shown, this, [this] { store_->setPanelOpen(true); });
        connect(noTray_.get(), &NoTrayWindow::closed, this, &AppController::quit);
        panel();
        trayWatch_.start();
    }
    store_->refresh();
    store_->scheduleTimer();

    // The icon follows the list, the settings and the update reminder.
    connect(store_.get(), &ObservableObject::changed, this, &AppController::refreshIcon);
    connect(&prefs_, &ObservableObject::changed, this, &AppController::refreshIcon);
    connect(updater_.get(), &ObservableObject::changed, this, &AppController::refreshIcon);

    if (noTray_) noTray_->show();
    if (!prefs_.hasSeenWelcome()) {
        // Marked first: the welcome window opens on the very first start only.
        prefs_.markWelcomeSeen();
        openWelcome();
    }
}

void AppController::setUpStatusItem() {
    statusItem_ = std::make_unique<StatusItem>([this] { return menuEntries(); },
                                               [this](TrayAction a) { run(a); });
    connect(statusItem_.get(), &StatusItem::clicked, this, &AppController::togglePanel);
    connect(statusItem_.get(), &StatusItem::menuOpening, this, &AppController::closePanel);
    refreshIcon();
    // The host shows the icon a moment later: its bar's colour can be read then.
    QTimer::singleShot(iconPlacementWait, this, [this] {
        barColour_.forget();
        refreshIcon();
    });
}

void AppController::leaveWindowForTray() {
    trayWatch_.stop();
    if (!noTray_) return;
    const bool wasShown = noTray_->isVisible();
    if (auto* panel = noTray_->takeContent()) popup_->setContent(panel);
    noTray_->disconnect(this);
    noTray_.reset();
    store_->setPanelOpen(false);
    setUpStatusItem();
    if (wasShown) showPanelOnceIconIsPlaced();
}

void AppController::showPanelOnceIconIsPlaced() {
    // A tray that just appeared embeds the icon a moment later: until then there is nowhere to
    // anchor. A host that never tells (StatusNotifierItem) gets the panel after a short wait.
    auto* waited = new QElapsedTimer;
    waited->start();
    auto* poll = new QTimer(this);
    poll->setInterval(50);
    connect(poll, &QTimer::timeout, this, [this, poll, waited] {
        const auto icon = statusItem_ ? statusItem_->geometry() : QRect();
        if ((icon.isValid() && !icon.isEmpty()) || waited->elapsed() > iconPlacementWait) {
            poll->stop();
            poll->deleteLater();
            delete waited;
            showPanel();
        }
    });
    poll->start();
}

void AppController::refreshIcon() {
    if (!statusItem_) return;
    const int count = static_cast<int>(store_->visible().size());
    TrayIconImage image;
    image.isOpen = count > 0;
    if (count > 0 && prefs_.showCount().get()) image.count = count;
    image.hasDot = updater_->hasPendingUpdate().get();
    image.dotColor = Tint::accent(QApplication::palette());
    if (prefs_.monochromeIcon().get()) {
        // In the text colour of the bar it is on, not the app's theme: a dark panel with light
        // windows is common. The bar at the icon (XEmbed), at the last click on it, or a dock.
        const auto icon = statusItem_->geometry();
        const auto background =
            barColour_.at(icon.isValid() && !icon.isEmpty() ? std::optional(icon) : clicked_);
        image.isInkFromBar = background.has_value();
        image.monochrome =
            background ? TrayIconImage::inkOn(*background)
                       : TrayIconImage::monochromeInk(qEnvironmentVariable("XDG_CURRENT_DESKTOP"),
                                                      QApplication::palette());
    }
    statusItem_->show(image, count);
    if (auto* window = welcome_.window())
        if (auto* view = window->findChild<WelcomeView*>()) view->setTrayIcon(image.icon());
}

std::vector<MenuEntry<TrayAction>> AppController::menuEntries() const {
    return TrayMenu::entries({updater_->hasPendingUpdate().get(), updater_->pendingVersion().get(),
                              updater_->canCheckForUpdates().get(), updater_->isEnabled()});
}

void AppController::run(TrayAction action) {
    switch (action) {
    case TrayAction::Update:
    case TrayAction::CheckForUpdates:
        return checkForUpdates();
    case TrayAction::Welcome:
        return openWelcome();
    case TrayAction::Settings:
        return openSettings();
    case TrayAction::Quit:
        return quit();
    }
}

bool AppController::isPanelShown() const {
    return noTray_ ? noTray_->isVisible() : popup_->isVisible();
}

void AppController::showPanel() {
    if (noTray_) {
        noTray_->show();
        noTray_->raise();
        noTray_->activateWindow();
        return;
    }
    panel();
    popup_->showAt(panelAnchor());
}

QRect AppController::iconArea() const {
    const auto icon = statusItem_ ? statusItem_->geometry() : QRect();
    return icon.isValid() && !icon.isEmpty() ? icon : QRect(QCursor::pos(), QSize(1, 1));
}

PopupPlacement::Anchor AppController::panelAnchor() const {
    // The icon's area where the host tells it (XEmbed). StatusNotifierItem: the host passes the
    // click's position, which Qt does not hand on; the pointer is still there. Either way the
    // host's bar around it gives the edge to hang from.
    return TrayBar::anchor(iconArea());
}

void AppController::togglePanel() {
    if (const auto icon = statusItem_ ? statusItem_->geometry() : QRect();
        statusItem_ && (!icon.isValid() || icon.isEmpty())) {
        // A host that does not tell the icon's area: the click tells where its bar is.
        clicked_ = QRect(QCursor::pos(), QSize(1, 1));
        refreshIcon();
    }
    if (popup_->isVisible())
        closePanel();
    else if (!popup_->closedJustNow(statusItem_ ? statusItem_->geometry() : QRect()))
        showPanel();
}

void AppController::closePanel() {
    if (popup_->isVisible()) popup_->close();
}

void AppController::openWelcome() {
    welcome_.show();
}

void AppController::openSettings() {
    settings_.show();
}

void AppController::checkForUpdates() {
    updater_->checkForUpdates();
}

void AppController::quit() {
    closePanel();
    QCoreApplication::quit();
}

} // namespace tarnwick
