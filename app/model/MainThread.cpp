#include "model/MainThread.h"

#include "tarnwick/NeverDestroyed.h"

namespace tarnwick::MainThread {

namespace {

std::mutex& gate() {
    // A scan left running at quit may post its result after main() returns.
    static auto& mutex = neverDestroyed<std::mutex>();
    return mutex;
}

QCoreApplication* current = nullptr; // under gate()

// Runs first thing in the application's destructor, while it is still whole.
void close() {
    const std::lock_guard lock(gate());
    current = nullptr;
}

// Runs in the constructor of every application object, on the main thread.
void opened() {
    const std::lock_guard lock(gate());
    current = QCoreApplication::instance();
    qAddPostRoutine(close);
}

Q_COREAPP_STARTUP_FUNCTION(opened)

} // namespace

std::unique_lock<std::mutex> hold() {
    return std::unique_lock(gate());
}

QCoreApplication* application(const std::unique_lock<std::mutex>&) {
    return current;
}

} // namespace tarnwick::MainThread
