#pragma once

#include "model/ObservableObject.h"
#include "model/Observed.h"
#include "tarnwick/BuildInfo.h"
#include "update/UpdateConfiguration.h"
#include "update/UpdateHooks.h"
#include "update/UpdateItem.h"
#include "update/UpdatePresenter.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tarnwick {

class UpdateController;

// How the update session was started.
struct UpdateState {
    bool userInitiated = false;
};

// Starts the updates. An update that a scheduled check finds while the app is in the background
// becomes a reminder (the tray icon's dot and a menu entry) rather than a window.
class Updater final : public ObservableObject {
    Q_OBJECT
public:
    Updater(UpdateConfiguration configuration, UpdatePresenter* presenter, UpdateHooks hooks,
            std::function<void()> activate, QObject* parent = nullptr);
    ~Updater() override;

    // The updater of this build: the real one where the build has an update feed, else one
    // that never checks (a build without a feed does not even contain the mechanism).
    static std::unique_ptr<Updater> make(UpdatePresenter* presenter,
                                         std::function<void()> activate);

    const Observed<bool>& hasPendingUpdate() const { return hasPendingUpdate_; }
    const Observed<std::optional<std::string>>& pendingVersion() const { return pendingVersion_; }
    // Whether a check can start now: never in a build without an update feed.
    const Observed<bool>& canCheckForUpdates() const { return canCheckForUpdates_; }
    // Absent in a build without an update feed.
    UpdateController& controller() { return *controller_; }

    // Whether this build updates itself at all; without a feed the package manager does.
    bool isEnabled() const;
    // The host the feed comes from, for the settings window's sentence; empty when disabled.
    QString feedHost() const;
    static std::string version() { return std::string(BuildInfo::version()); }
    static std::optional<std::string> build() {
        const auto text = BuildInfo::build();
        return text ? std::optional<std::string>(*text) : std::nullopt;
    }

    // The user asked: brings the application forward, then checks and shows the result.
    void checkForUpdates();
    bool automaticallyChecksForUpdates() const;
    void setAutomaticallyChecksForUpdates(bool on);

private:
    // What the controller asks and tells, on the main thread.
    friend class UpdateController;
    // Whether an update a scheduled check found is shown now, given whether the application is
    // in front; otherwise it waits as a reminder.
    bool shouldHandleShowingScheduledUpdate(const UpdateItem& update, bool immediateFocus);
    void willHandleShowingUpdate(bool handleShowing, const UpdateItem& update,
                                 const UpdateState& state);
    void didReceiveUserAttention(const UpdateItem& update);
    void willFinishUpdateSession();
    void clear();

    Observed<bool> hasPendingUpdate_;
    Observed<std::optional<std::string>> pendingVersion_;
    Observed<bool> canCheckForUpdates_;
    std::function<void()> activate_;
    UpdateController* controller_ = nullptr; // owned; absent in a build without a feed
};

} // namespace tarnwick
