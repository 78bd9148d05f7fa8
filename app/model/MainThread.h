#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <utility>

namespace tarnwick {

// Hands work from a background task to the main thread's event loop. Without an application
// (it is shutting down) the work is dropped.
template <typename Work> void onMainThread(Work&& work) {
    if (auto* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, std::forward<Work>(work), Qt::QueuedConnection);
}

} // namespace tarnwick
