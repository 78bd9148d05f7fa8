#include "views/windows/SettingsView.h"

#include "model/LaunchAtLogin.h"
#include "model/Preferences.h"
#include "update/Updater.h"
#include "views/kit/AppIcon.h"
#include "views/kit/ElidedLabel.h"
#include "views/kit/FittingScrollArea.h"
#include "views/kit/Fonts.h"
#include "views/kit/SecondaryLabel.h"
#include "views/kit/Switch.h"
#include "views/kit/Tint.h"
#include "views/windows/FormSection.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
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
    auto* servers = new FormSection(tr("Servers"), QStringLiteral("door.left.hand.open"), this);
    showCount_ = new Switch(tr("Show the number of servers in the system tray"), this);
    showAllApps_ = new Switch(tr("Also show other apps and background helpers"), this);
    coloured_ = new Switch(tr("Use a coloured icon in the system tray"), this);
    servers->addRow(FormSection::row(showCount_->text(), showCount_, this));
    servers->addRow(FormSection::row(showAllApps_->text(), showAllApps_, this));
    servers->setFooter(
        tr("Servers and developer apps like Docker, OrbStack and Ollama are always listed. Other "
           "apps (Spotify, Dropbox) and helpers that listen on random high ports (editors, "
           "command-line tools) only with this on. Tarnwick never stops apps."));
    connect(showCount_, &QAbstractButton::toggled, this,
            [this](bool on) { prefs_.setShowCount(on); });
    connect(showAllApps_, &QAbstractButton::toggled, this,
            [this](bool on) { prefs_.setShowAllApps(on); });
    prefs_.showCount().subscribe(this, [this](bool on) { showCount_->setCheckedQuietly(on); });
    prefs_.showAllApps().subscribe(this, [this](bool on) { showAllApps_->setCheckedQuietly(on); });
    // The coloured badge is the option; monochrome, like the icons around it, the default.
    connect(coloured_, &QAbstractButton::toggled, this,
            [this](bool on) { prefs_.setMonochromeIcon(!on); });
    prefs_.monochromeIcon().subscribe(this, [this](bool on) { coloured_->setCheckedQuietly(!on); });
    layout->addWidget(servers);

    // The ports kept out of the list.
    hidden_ = new FormSection(tr("Hidden Ports"), QStringLiteral("eye.slash"), this);
    hidden_->setFooter(
        tr("Right-click a server or container and choose Hide to keep its port out of the list."));
    prefs_.hiddenPorts().subscribe(this, [this](const auto&) {
        // The set is stored after its stream speaks: draw it on the next turn.
        QMetaObject::invokeMethod(this, &SettingsView::showHiddenPorts, Qt::QueuedConnection);
    });
    layout->addWidget(hidden_);

    // What is hidden by its title, whatever its ports: a group of its own under the ports.
    hiddenTitles_ = new FormSection(tr("Hidden by Name"), QString(), this);
    hiddenTitles_->setFooter(
        tr("Servers and apps with these names are hidden, whatever ports they listen on."));
    hiddenTitles_->setVisible(!prefs_.hiddenTitles()->empty());
    prefs_.hiddenTitles().subscribe(this, [this](const auto&) {
        QMetaObject::invokeMethod(this, &SettingsView::showHiddenTitles, Qt::QueuedConnection);
    });
    layout->addWidget(hiddenTitles_);

    // Remote machines: their servers in the panel, each under its host's name.
    remote_ =
        new FormSection(tr("Remote Machines"), QStringLiteral("arrow.left.arrow.right"), this);
    remoteHosts_ = new QWidget(this);
    auto* hostsLayout = new QVBoxLayout(remoteHosts_);
    hostsLayout->setContentsMargins(0, 0, 0, 0);
    hostsLayout->setSpacing(0);
    remote_->addRow(remoteHosts_);
    auto* addRow = new QWidget(this);
    auto* addLayout = new QVBoxLayout(addRow);
    addLayout->setContentsMargins(0, 6, 0, 6);
    addLayout->setSpacing(4);
    auto* addLine = new QHBoxLayout;
    addLine->setSpacing(8);
    remoteField_ = new QLineEdit(addRow);
    remoteField_->setFont(Fonts::sized(FormSection::labelSize));
    //: What the field for a new remote machine takes: an ssh destination.
    remoteField_->setPlaceholderText(tr("devbox or me@build.example"));
    remoteField_->setAccessibleName(tr("SSH destination"));
    remoteField_->setAccessibleDescription(
        tr("A host as you name it to ssh, from your SSH configuration or as user@host"));
    remoteAdd_ = new QPushButton(tr("Add"), addRow);
    remoteAdd_->setFont(Fonts::sized(FormSection::labelSize));
    remoteAdd_->setAccessibleName(tr("Add Remote Machine"));
    remoteAdd_->setEnabled(false);
    addLine->addWidget(remoteField_, 1);
    addLine->addWidget(remoteAdd_);
    addLayout->addLayout(addLine);
    remoteError_ = new QLabel(addRow);
    remoteError_->setWordWrap(true);
    remoteError_->setFont(Fonts::sized(11));
    remoteError_->setTextFormat(Qt::PlainText);
    auto remoteErrorPalette = remoteError_->palette();
    remoteErrorPalette.setColor(QPalette::WindowText, Tint::red(remoteErrorPalette));
    remoteError_->setPalette(remoteErrorPalette);
    remoteError_->hide();
    addLayout->addWidget(remoteError_);
    remote_->addRow(addRow);
    remote_->setFooter(
        tr("Tarnwick lists their servers through your own ssh, its configuration, keys and agent, "
           "and never asks for a password. The remote machine needs Tarnwick installed. Opening a "
           "remote server forwards its port to this computer."));
    connect(remoteField_, &QLineEdit::textChanged, this, [this](const QString& text) {
        remoteAdd_->setEnabled(!text.trimmed().isEmpty());
        remoteError_->hide();
        remoteField_->setAccessibleDescription({});
    });
    connect(remoteField_, &QLineEdit::returnPressed, this, &SettingsView::addRemoteHost);
    connect(remoteAdd_, &QPushButton::clicked, this, &SettingsView::addRemoteHost);
    prefs_.remoteHosts().onAssigned(this, [this] {
        QMetaObject::invokeMethod(this, &SettingsView::showRemoteHosts, Qt::QueuedConnection);
    });
    prefs_.remoteHostsOff().onAssigned(this, [this] {
        QMetaObject::invokeMethod(this, &SettingsView::showRemoteHosts, Qt::QueuedConnection);
    });
    layout->addWidget(remote_);

    // Launch at login.
    auto* general = new FormSection(tr("General"), QString(), this);
    launch_ = new Switch(tr("Launch Tarnwick at login"), this);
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
    general->addRow(FormSection::row(coloured_->text(), coloured_, this));
    connect(launch_, &QAbstractButton::toggled, this, &SettingsView::launchChanged);
    layout->addWidget(general);

    // Updates, where this build has an updater of its own; a distribution's package is updated
    // by its package manager.
    updates_ = new FormSection(tr("Updates"), QString(), this);
    automatic_ = new Switch(tr("Check for updates automatically"), this);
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
    checkNow_ = new QPushButton(tr("Check Now"), versionLine);
    checkNow_->setFont(Fonts::sized(FormSection::labelSize));
    checkNow_->setEnabled(updater_.isEnabled());
    connect(checkNow_, &QPushButton::clicked, this, [this] { updater_.checkForUpdates(); });
    versionLayout->addWidget(checkNow_);
    updates_->addRow(FormSection::row(tr("Version"), versionLine, this));
    updates_->setFooter(tr("Updates come from %1 and are verified before "
                           "they’re installed.")
                            .arg(updater_.feedHost()));
    layout->addWidget(updates_);
    updates_->setVisible(updater_.isEnabled());
    layout->addStretch(1);
    // Drawn now as well as on each change: the window takes its size from the whole form.
    showHiddenPorts();
    showHiddenTitles();
    showRemoteHosts();
    refreshStatus();
}

QWidget* SettingsView::window(Preferences& prefs, Updater& updater) {
    // A dialog to screen readers, which Escape closes; modeless, like any settings window.
    auto* window =
        new QDialog(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                 Qt::WindowMinimizeButtonHint);
    window->setWindowTitle(tr("Tarnwick Settings"));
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
        hidden_->addRow(secondaryLabel(tr("No hidden ports."), FormSection::labelSize, this));
        return;
    }
    for (const auto port : ports) { // a std::set: ascending
        const auto text = QStringLiteral(":%1").arg(port);
        auto* row =
            hiddenRow(new QLabel(text), text, [this, port] { prefs_.setHidden(port, false); });
        row->findChild<QLabel*>()->setFont(
            Fonts::sized(FormSection::labelSize, QFont::Normal, true));
        hidden_->addRow(row);
    }
}

void SettingsView::showHiddenTitles() {
    hiddenTitles_->clearRows();
    const auto& titles = prefs_.hiddenTitles().get();
    hiddenTitles_->setVisible(!titles.empty());
    for (const auto& title : titles) {
        // A title is the process's to choose: a long one gives way rather than widen the form.
        auto* label = new ElidedLabel(Qt::ElideMiddle);
        label->setText(QString::fromStdString(title));
        hiddenTitles_->addRow(hiddenRow(label, QStringLiteral("“%1”").arg(label->text()),
                                        [this, title] { prefs_.setTitleHidden(title, false); }));
    }
}

QWidget* SettingsView::hiddenRow(QLabel* label, const QString& spoken,
                                 std::function<void()> showAgain) {
    auto* again = new QPushButton(tr("Show Again"), this);
    again->setFont(Fonts::sized(FormSection::labelSize)); // the labels' own font
    //: The button that shows a hidden port (:3000) or name (“node”) in the list again.
    again->setAccessibleName(tr("Show Again %1").arg(spoken));
    connect(again, &QPushButton::clicked, this, std::move(showAgain));
    return FormSection::row(label, again, this);
}

void SettingsView::showRemoteHosts() {
    // Rows go on the next turn: this may run while a remove button's click is handled.
    for (auto* row : remoteHosts_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        remoteHosts_->layout()->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    const auto& off = prefs_.remoteHostsOff().get();
    const auto& hosts = prefs_.remoteHosts().get();
    if (hosts.empty()) {
        auto* none =
            secondaryLabel(tr("No remote machines."), FormSection::labelSize, remoteHosts_);
        none->setMinimumHeight(40);
        remoteHosts_->layout()->addWidget(none);
        none->show();
    }
    for (const auto& host : hosts) {
        const auto name = QString::fromStdString(host);
        if (host != hosts.front()) { // the card's hairline between its rows
            auto* hairline = new QWidget(remoteHosts_);
            hairline->setFixedHeight(1);
            hairline->setAutoFillBackground(true);
            auto palette = hairline->palette();
            palette.setColor(QPalette::Window, Tint::wash(palette, 0.1));
            hairline->setPalette(palette);
            remoteHosts_->layout()->addWidget(hairline);
            hairline->show();
        }
        auto* row = new QWidget(remoteHosts_);
        row->setMinimumHeight(40);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 6, 0, 6);
        line->setSpacing(10);
        // A destination is the user's to choose: a long one gives way rather than widen the form.
        auto* label = new ElidedLabel(Qt::ElideMiddle, row);
        label->setFont(Fonts::sized(FormSection::labelSize));
        label->setText(name);
        auto* toggle = new Switch(tr("List the servers of %1").arg(name), row);
        toggle->setCheckedQuietly(!off.contains(host));
        connect(toggle, &QAbstractButton::toggled, this,
                [this, host](bool on) { prefs_.setRemoteHostOn(host, on); });
        auto* remove = new QPushButton(tr("Remove"), row);
        remove->setFont(Fonts::sized(FormSection::labelSize));
        //: The button that removes a remote machine (devbox) from the list.
        remove->setAccessibleName(tr("Remove %1").arg(name));
        connect(remove, &QPushButton::clicked, this,
                [this, host] { prefs_.removeRemoteHost(host); });
        line->addWidget(label, 1);
        line->addWidget(toggle);
        line->addWidget(remove);
        remoteHosts_->layout()->addWidget(row);
        row->show(); // at once: the window takes its size from the whole form
    }
}

void SettingsView::addRemoteHost() {
    const auto text = remoteField_->text().trimmed().toStdString();
    if (text.empty()) return;
    if (const auto problem = prefs_.addRemoteHost(text)) {
        //: Why a remote machine was not added; %1 is what was typed, %2 the reason.
        remoteError_->setText(
            tr("“%1” can’t be added: %2")
                .arg(QString::fromStdString(text), QString::fromStdString(*problem)));
        remoteError_->show();
        remoteError_->setAccessibleName(remoteError_->text());
        // Said where the user is: a screen reader reads a change of the focused field's
        // description, never a label that appears beside it.
        remoteField_->setAccessibleDescription(remoteError_->text());
        remoteField_->setFocus(Qt::OtherFocusReason);
        return;
    }
    remoteField_->clear();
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
