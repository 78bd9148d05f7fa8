#pragma once

#include <QString>
#include <functional>

namespace tarnwick {

// What the update mechanism asks of the system.
struct UpdateHooks {
    std::function<bool()> immediateFocus;              // whether the application is in front
    std::function<bool(const QString& file)> handOver; // install a verified download

    static UpdateHooks system();
};

} // namespace tarnwick
