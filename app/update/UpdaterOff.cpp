// The Updater of a build without an update feed: it never checks, and the build has no update
// mechanism. The package manager updates such a build.
#include "update/Updater.h"

namespace tarnwick {

Updater::Updater(UpdateConfiguration, UpdatePresenter*, UpdateHooks, std::function<void()> activate,
                 QObject* parent)
    : ObservableObject(parent), hasPendingUpdate_(this, false), pendingVersion_(this, std::nullopt),
      canCheckForUpdates_(this, false), activate_(std::move(activate)) {}

Updater::~Updater() = default;

std::unique_ptr<Updater> Updater::make(UpdatePresenter* presenter, std::function<void()> activate) {
    return std::make_unique<Updater>(UpdateConfiguration{}, presenter, UpdateHooks{},
                                     std::move(activate));
}

bool Updater::isEnabled() const {
    return false;
}

QString Updater::feedHost() const {
    return {};
}

void Updater::checkForUpdates() {}

bool Updater::automaticallyChecksForUpdates() const {
    return false;
}

void Updater::setAutomaticallyChecksForUpdates(bool) {}

bool Updater::shouldHandleShowingScheduledUpdate(const UpdateItem&, bool) {
    return false;
}

void Updater::willHandleShowingUpdate(bool, const UpdateItem&, const UpdateState&) {}

void Updater::didReceiveUserAttention(const UpdateItem&) {}

void Updater::willFinishUpdateSession() {}

void Updater::clear() {}

} // namespace tarnwick
