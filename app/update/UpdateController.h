#pragma once

#include "tarnwick/settings/DefaultsStore.h"
#include "update/UpdateConfiguration.h"
#include "update/UpdateHooks.h"
#include "update/UpdateItem.h"
#include "update/UpdatePresenter.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

namespace tarnwick {

class Updater;

// Tarnwick's update mechanism: checks a signed feed (daily while automatic checks are on, or when
// asked), downloads a newer release, verifies its signature and installs it. Nothing that fails the
// check is offered or opened. Main thread; never blocks it.
class UpdateController final : public QObject {
    Q_OBJECT
public:
    using Hooks = UpdateHooks;
    using HandOver = UpdateHooks::HandOver;

    static constexpr qint64 maximumFeed = 1 << 20; // bytes
    static constexpr qint64 maximumDownload = 512ll << 20;

    // The updater hears what the controller shows, and decides whether a scheduled check's
    // update is shown at once or waits as a reminder.
    UpdateController(UpdateConfiguration configuration, Updater* updater,
                     UpdatePresenter* presenter, Hooks hooks, QObject* parent = nullptr);

    // Starts the schedule: the first check a few minutes from now, then once a day.
    void startUpdater();
    // A check the user asked for: its result is always shown.
    void checkForUpdates();
    // A scheduled check: silent unless it finds an update.
    void checkInBackground();

    bool canCheckForUpdates() const;
    bool automaticallyChecksForUpdates() const;
    void setAutomaticallyChecksForUpdates(bool on);
    std::optional<std::string> skippedVersion() const { return settings_.string(skippedKey); }

    const UpdateConfiguration& configuration() const { return configuration_; }

signals:
    void sessionFinished();
    // canCheckForUpdates turned to canCheck.
    void canCheckChanged(bool canCheck);

private:
    static constexpr const char* automaticKey = "automaticallyChecksForUpdates";
    static constexpr const char* skippedKey = "skippedVersion";
    enum class Phase { Idle, Checking, Pending, Showing, Installing };

    void setPhase(Phase phase);
    void check(bool userInitiated);
    void fetch(const QUrl& url, qint64 limit, std::function<void(std::optional<QByteArray>)> done);
    void evaluate(const QByteArray& feed, const QByteArray& signature);
    void show(const UpdateItem& item);
    void chosen(const UpdateItem& item, UpdatePresenter::Choice choice);
    void install(const UpdateItem& item);
    void fail(const std::string& sentence);
    void finish();

    UpdateConfiguration configuration_;
    Updater* updater_;
    UpdatePresenter* presenter_;
    Hooks hooks_;
    DefaultsStore settings_;
    QNetworkAccessManager network_;
    QTimer schedule_;
    Phase phase_ = Phase::Idle;
    bool userInitiated_ = false;
    std::optional<UpdateItem> pending_;
};

} // namespace tarnwick
