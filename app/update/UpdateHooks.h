#pragma once

#include <QString>
#include <functional>

namespace tarnwick {

// What the update mechanism asks of the system.
struct UpdateHooks {
    // What became of a verified download handed to the system.
    enum class HandOver {
        Failed,
        Opened,   // the desktop's handler for its type has it (a package installer, say)
        Replaced, // it replaced the running AppImage: the new version runs once relaunched
    };

    std::function<bool()> immediateFocus;                  // whether the application is in front
    std::function<HandOver(const QString& file)> handOver; // install a verified download
    std::function<void()> relaunch; // start the replaced AppImage, and quit this copy

    static UpdateHooks system();
};

} // namespace tarnwick
