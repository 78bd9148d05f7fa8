/*
 * Stands between the update controller and the rest of the application: requests go down to the
 * controller, and what it reports comes back as observable values. An update found by a scheduled
 * check either brings the application forward or sets the pending pair, which stays until the user
 * attends to the update or the session ends. The controller calls back into this object, so it is
 * created after the other fields and deleted before them.
 */
#include "update/Updater.h"

#include "update/UpdateController.h"

namespace tarnwick {

Updater::Updater(UpdateConfiguration configuration, UpdatePresenter* presenter, UpdateHooks hooks,
                 std::function<void()> activate, QObject* parent)
    : ObservableObject(parent), hasPendingUpdate_(this, false), pendingVersion_(this, std::nullopt),
      canCheckForUpdates_(this, false), activate_(std::move(activate)),
      controller_(
          new UpdateController(std::move(configuration), this, presenter, std::move(hooks))) {
    // The current value is copied and later changes are connected before the schedule starts, so a
    // change made by starting it is not missed.
    canCheckForUpdates_.set(controller_->canCheckForUpdates());
    connect(controller_, &UpdateController::canCheckChanged, this,
            [this](bool canCheck) { canCheckForUpdates_.set(canCheck); });
    controller_->startUpdater();
}

Updater::~Updater() {
    // Gone before the fields its callbacks reach.
    delete controller_;
}

std::unique_ptr<Updater> Updater::make(UpdatePresenter* presenter, std::function<void()> activate) {
    return std::make_unique<Updater>(UpdateConfiguration::build(), presenter, UpdateHooks::system(),
                                     std::move(activate));
}

bool Updater::isEnabled() const {
    return controller_->configuration().isEnabled();
}

QString Updater::feedHost() const {
    return isEnabled() ? controller_->configuration().feedUrl.host() : QString();
}

void Updater::checkForUpdates() {
    if (!isEnabled()) return;
    activate_();
    controller_->checkForUpdates();
}

bool Updater::automaticallyChecksForUpdates() const {
    return controller_->automaticallyChecksForUpdates();
}

void Updater::setAutomaticallyChecksForUpdates(bool on) {
    if (!isEnabled()) return;
    controller_->setAutomaticallyChecksForUpdates(on);
    // The setting is read from the controller and has no Observed field here, so the change has to
    // be announced by hand.
    noteChange();
}

bool Updater::shouldHandleShowingScheduledUpdate(const UpdateItem&, bool immediateFocus) {
    return immediateFocus;
}

void Updater::willHandleShowingUpdate(bool handleShowing, const UpdateItem& update,
                                      const UpdateState& state) {
    if (state.userInitiated) return; // the window is on its way and the user asked for it
    if (handleShowing) {
        activate_();
        return;
    }
    // The version goes in first and clear() takes it out last, so hasPendingUpdate_ is not true
    // without a version to show.
    pendingVersion_.set(update.version);
    hasPendingUpdate_.set(true);
}

void Updater::didReceiveUserAttention(const UpdateItem&) {
    clear();
}

void Updater::willFinishUpdateSession() {
    clear();
}

void Updater::clear() {
    hasPendingUpdate_.set(false);
    pendingVersion_.set(std::nullopt);
}

} // namespace tarnwick
