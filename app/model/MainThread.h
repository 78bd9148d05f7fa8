#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <mutex>
#include <utility>

namespace tarnwick {

namespace MainThread {

// The application to post work to, valid while the returned lock is held: the application takes the
// same lock as it is destroyed.
std::unique_lock<std::mutex> hold();
QCoreApplication* application(const std::unique_lock<std::mutex>& held);

} // namespace MainThread

// Hands work from a background task to the main thread's event loop. Without an application
// (none yet, or it is being destroyed) the work is dropped.
template <typename Work> void onMainThread(Work&& work) {
    const auto held = MainThread::hold();
    if (auto* application = MainThread::application(held))
        QMetaObject::invokeMethod(application, std::forward<Work>(work), Qt::QueuedConnection);
}

} // namespace tarnwick
