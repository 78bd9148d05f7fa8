#pragma once

#include "UpdateItem.h"

namespace tarnwick {

// How the update session was started.
struct UpdateState {
    bool userInitiated = false;
};

// The questions the update controller asks about presenting an update, on the main thread.
class UpdateUserDriverDelegate {
public:
    virtual ~UpdateUserDriverDelegate() = default;

    virtual bool supportsGentleScheduledUpdateReminders() const = 0;
    // Whether the controller should show an update a scheduled check found, given whether the
    // application is in front right now.
    virtual bool shouldHandleShowingScheduledUpdate(const UpdateItem& update,
                                                    bool immediateFocus) = 0;
    virtual void willHandleShowingUpdate(bool handleShowing, const UpdateItem& update,
                                         const UpdateState& state) = 0;
    virtual void didReceiveUserAttention(const UpdateItem& update) = 0;
    virtual void willFinishUpdateSession() = 0;
};

} // namespace tarnwick
