#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tarnwick {

class FormSection;
class Preferences;
class Switch;
class Updater;

// The settings form: what the panel lists, the hidden ports and names, launch at login and
// updates. Built each time its window opens, so it always starts from the current state.
class SettingsView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int formWidth = 480;

    SettingsView(Preferences& prefs, Updater& updater, QWidget* parent = nullptr);

    // The "Tarnwick Settings" window around a new form.
    static QWidget* window(Preferences& prefs, Updater& updater);
    // "1.4.2 (57)"; "—" for a missing part.
    static QString versionString(const std::optional<std::string>& version,
                                 const std::optional<std::string>& build);

    Switch* showCountSwitch() const { return showCount_; }
    Switch* showAllAppsSwitch() const { return showAllApps_; }
    Switch* colouredIconSwitch() const { return coloured_; }
    Switch* launchSwitch() const { return launch_; }
    QLabel* launchError() const { return launchError_; }
    Switch* automaticSwitch() const { return automatic_; }
    QPushButton* checkNowButton() const { return checkNow_; }
    FormSection* hiddenSection() const { return hidden_; }
    // Shown only while something is hidden by its title.
    FormSection* hiddenTitlesSection() const { return hiddenTitles_; }
    FormSection* updatesSection() const { return updates_; }
    FormSection* remoteSection() const { return remote_; }
    QLineEdit* remoteField() const { return remoteField_; }
    QPushButton* remoteAddButton() const { return remoteAdd_; }
    // Why the destination typed last was refused; hidden while there is nothing to say.
    QLabel* remoteError() const { return remoteError_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refreshStatus();
    void showHiddenPorts();
    void showHiddenTitles();
    void showRemoteHosts();
    void addRemoteHost();
    // A row of what is hidden, with the button that shows it again.
    QWidget* hiddenRow(QLabel* label, const QString& spoken, std::function<void()> showAgain);
    void launchChanged(bool on);

    Preferences& prefs_;
    Updater& updater_;
    Switch* showCount_;
    Switch* showAllApps_;
    Switch* coloured_;
    FormSection* hidden_;
    FormSection* hiddenTitles_;
    Switch* launch_;
    QLabel* launchError_;
    Switch* automatic_;
    QPushButton* checkNow_;
    FormSection* updates_;
    FormSection* remote_;
    QWidget* remoteHosts_; // the hosts' rows, drawn again on each change
    QLineEdit* remoteField_;
    QPushButton* remoteAdd_;
    QLabel* remoteError_;
};

} // namespace tarnwick
