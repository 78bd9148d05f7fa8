#pragma once

#include "ObservableObject.h"
#include "Observed.h"
#include "UpdateController.h"
#include "UpdateUserDriverDelegate.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tarnwick {

// Starts the update mechanism and turns an update that a scheduled check finds while the
// application is not in front into a gentle reminder (a pending version for the tray icon's dot
// and menu) instead of a window in the middle of the user's work.
class Updater final : public ObservableObject, private UpdateUserDriverDelegate {
    Q_OBJECT
public:
    Updater(UpdateConfiguration configuration, UpdatePresenter* presenter,
            UpdateController::Hooks hooks, std::function<void()> activate,
            QObject* parent = nullptr);

    const Observed<bool>& hasPendingUpdate() const { return hasPendingUpdate_; }
    const Observed<std::optional<std::string>>& pendingVersion() const { return pendingVersion_; }
    UpdateController& controller() { return *controller_; }

private:
    bool supportsGentleScheduledUpdateReminders() const override { return true; }
    bool shouldHandleShowingScheduledUpdate(const UpdateItem& update, bool immediateFocus) override;
    void willHandleShowingUpdate(bool handleShowing, const UpdateItem& update,
                                 const UpdateState& state) override;
    void didReceiveUserAttention(const UpdateItem& update) override;
    void willFinishUpdateSession() override;
    void clear();

    Observed<bool> hasPendingUpdate_;
    Observed<std::optional<std::string>> pendingVersion_;
    std::function<void()> activate_;
    std::unique_ptr<UpdateController> controller_;
};

} // namespace tarnwick
