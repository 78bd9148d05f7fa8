#include "Updater.h"

namespace tarnwick {

Updater::Updater(UpdateConfiguration configuration, UpdatePresenter* presenter,
                 UpdateController::Hooks hooks, std::function<void()> activate, QObject* parent)
    : ObservableObject(parent), hasPendingUpdate_(this, false), pendingVersion_(this, std::nullopt),
      activate_(std::move(activate)),
      controller_(std::make_unique<UpdateController>(std::move(configuration),
                                                     static_cast<UpdateUserDriverDelegate*>(this),
                                                     presenter, std::move(hooks))) {
    controller_->startUpdater();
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
