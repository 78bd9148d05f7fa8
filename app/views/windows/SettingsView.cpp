#include "SettingsView.h"

#include "AppIcon.h"
#include "FittingScrollArea.h"
#include "Fonts.h"
#include "FormSection.h"
#include "LaunchAtLogin.h"
#include "Preferences.h"
#include "SecondaryLabel.h"
#include "Switch.h"
#include "Tint.h"
#include "Updater.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarnwick {

SettingsView::SettingsView(Preferences& prefs, Updater& updater, QWidget* parent)
    : QWidget(parent), prefs_(prefs), updater_(updater) {
    setFixedWidth(formWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(22);

    // What the panel lists.
    auto* servers =
        new FormSection(QStringLiteral("Servers"), QStringLiteral("door.left.hand.open"), this);
    showCount_ = new Switch(QStringLiteral("Show the number of servers in the system tray"), this);
    showAllApps_ = new Switch(QStringLiteral("Also show other apps and background helpers"), this);
    monochrome_ = new Switch(QStringLiteral("Use a monochrome icon in the system tray"), this);
    servers->addRow(FormSection::row(showCount_->text(), showCount_, this));
    servers->addRow(FormSection::row(showAllApps_->text(), showAllApps_, this));
    servers->setFooter(QStringLiteral(
        "Servers and developer apps like Docker, OrbStack and Ollama are always listed. Other "
        "apps (Spotify, Dropbox) and helpers that listen on random high ports (editors, "
        "command-line tools) only with this on. Tarnwick never stops apps."));
    connect(showCount_, &QAbstractButton::toggled, this,
            [this](bool on) { prefs_.setShowCount(on); });
    connect(showAllApps_, &QAbstractButton::toggled, this,
            [this](bool on) { prefs_.setShowAllApps(on); });
    prefs_.showCount().subscribe(this, [this](bool on) { showCount_->setCheckedQuietly(on); });
    prefs_.showAllApps().subscribe(this, [this](bool on) { showAllApps_->setCheckedQuietly(on); });
    connect(monochrome_, &QAbstractButton::toggled, this,
            [this](bool on) { prefs_.setMonochromeIcon(on); });
    prefs_.monochromeIcon().subscribe(this,
                                      [this](bool on) { monochrome_->setCheckedQuietly(on); });
    layout->addWidget(servers);

    // The ports kept out of the list.
    hidden_ = new FormSection(QStringLiteral("Hidden Ports"), QStringLiteral("eye.slash"), this);
    hidden_->setFooter(QStringLiteral(
        "Right-click a server or container and choose Hide to keep its port out of the list."));
    prefs_.hiddenPorts().subscribe(this, [this](const auto&) {
        // The set is stored after its stream speaks: draw it on the next turn.
        QMetaObject::invokeMethod(this, &SettingsView::showHiddenPorts, Qt::QueuedConnection);
    });
    layout->addWidget(hidden_);

    // Launch at login.
    auto* general = new FormSection(QStringLiteral("General"), QString(), this);
    launch_ = new Switch(QStringLiteral("Launch Tarnwick at login"), this);
    auto* launchRow = new QWidget(this);
    auto* launchLayout = new QVBoxLayout(launchRow);
    launchLayout->setContentsMargins(0, 6, 0, 6);
    launchLayout->setSpacing(4);
    launchLayout->addWidget(FormSection::row(launch_->text(), launch_, launchRow));
    launchError_ = new QLabel(launchRow);
    launchError_->setWordWrap(true);
    launchError_->setFont(Fonts::sized(11));
    auto errorPalette = launchError_->palette();
    errorPalette.setColor(QPalette::WindowText, Tint::red(errorPalette));
    launchError_->setPalette(errorPalette);
    launchError_->hide();
    launchLayout->addWidget(launchError_);
    general->addRow(launchRow);
    general->addRow(FormSection::row(monochrome_->text(), monochrome_, this));
    connect(launch_, &QAbstractButton::toggled, this, &SettingsView::launchChanged);
    layout->addWidget(general);

    // Updates, where this build has an updater of its own; a distribution's package is updated
    // by its package manager.
    updates_ = new FormSection(QStringLiteral("Updates"), QString(), this);
    automatic_ = new Switch(QStringLiteral("Check for updates automatically"), this);
    automatic_->setCheckedQuietly(true); // until the updater says otherwise
    automatic_->setEnabled(updater_.isEnabled());
    updates_->addRow(FormSection::row(automatic_->text(), automatic_, this));
    connect(automatic_, &QAbstractButton::toggled, this,
            [this](bool on) { updater_.setAutomaticallyChecksForUpdates(on); });
    auto* versionLine = new QWidget(this);
    auto* versionLayout = new QHBoxLayout(versionLine);
    versionLayout->setContentsMargins(0, 0, 0, 0);
    versionLayout->setSpacing(10);
    versionLayout->addWidget(secondaryLabel(versionString(Updater::version(), Updater::build()),
                                            FormSection::labelSize, versionLine));
    checkNow_ = new QPushButton(QStringLiteral("Check Now"), versionLine);
    checkNow_->setFont(Fonts::sized(FormSection::labelSize));
    checkNow_->setEnabled(updater_.isEnabled());
    connect(checkNow_, &QPushButton::clicked, this, [this] { updater_.checkForUpdates(); });
    versionLayout->addWidget(checkNow_);
    updates_->addRow(FormSection::row(QStringLiteral("Version"), versionLine, this));
    updates_->setFooter(QStringLiteral("Updates come from %1 and are verified before "
                                       "they’re installed.")
                            .arg(updater_.feedHost()));
    layout->addWidget(updates_);
    updates_->setVisible(updater_.isEnabled());
    layout->addStretch(1);
    refreshStatus();
}

QWidget* SettingsView::window(Preferences& prefs, Updater& updater) {
    // A dialog to screen readers, which Escape closes; modeless, like any settings window.
    auto* window =
        new QDialog(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                 Qt::WindowMinimizeButtonHint);
    window->setWindowTitle(QStringLiteral("Tarnwick Settings"));
    window->setWindowIcon(AppIcon::icon());
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    // 480 wide and as tall as its content where the screen has room; it scrolls where not.
    layout->addWidget(new FittingScrollArea(new SettingsView(prefs, updater), window));
    return window;
}

QString SettingsView::versionString(const std::optional<std::string>& version,
                                    const std::optional<std::string>& build) {
    const auto part = [](const std::optional<std::string>& text) {
        return text && !text->empty() ? QString::fromStdString(*text) : QStringLiteral("—");
    };
    return part(version) + QStringLiteral(" (") + part(build) + QStringLiteral(")");
}

void SettingsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refreshStatus();
}

void SettingsView::refreshStatus() {
    if (updater_.isEnabled())
        automatic_->setCheckedQuietly(updater_.automaticallyChecksForUpdates());
    launch_->setCheckedQuietly(LaunchAtLogin::isEnabled());
}

void SettingsView::showHiddenPorts() {
    hidden_->clearRows();
    const auto& ports = prefs_.hiddenPorts().get();
    if (ports.empty()) {
        hidden_->addRow(
            secondaryLabel(QStringLiteral("No hidden ports."), FormSection::labelSize, this));
        return;
    }
    for (const auto port : ports) { // a std::set: ascending
        auto* again = new QPushButton(QStringLiteral("Show Again"), this);
        again->setFont(Fonts::sized(FormSection::labelSize)); // the labels' own font
        again->setAccessibleName(QStringLiteral("Show Again :%1").arg(port));
        connect(again, &QPushButton::clicked, this,
                [this, port] { prefs_.setHidden(port, false); });
        auto* row = FormSection::row(QStringLiteral(":%1").arg(port), again, this);
        row->findChild<QLabel*>()->setFont(
            Fonts::sized(FormSection::labelSize, QFont::Normal, true));
        hidden_->addRow(row);
    }
}

void SettingsView::launchChanged(bool on) {
    if (on == LaunchAtLogin::isEnabled()) return;
    const auto error = LaunchAtLogin::set(on);
    launchError_->setText(error.value_or(QString()));
    launchError_->setVisible(error.has_value());
    // What the system really did, whatever was asked.
    launch_->setCheckedQuietly(LaunchAtLogin::isEnabled());
}

} // namespace tarnwick
