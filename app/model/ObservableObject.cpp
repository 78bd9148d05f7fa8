/*
 * Merges a turn's assignments into one queued changed().
 */
#include "model/ObservableObject.h"

namespace tarnwick {

void ObservableObject::noteChange() {
    if (isChangePosted_) return;
    isChangePosted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before emitting, so a slot that assigns again schedules another changed().
            isChangePosted_ = false;
            emit changed();
        },
        Qt::QueuedConnection);
}

} // namespace tarnwick
