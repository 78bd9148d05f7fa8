#pragma once

#include <QString>
#include <functional>

namespace tarnwick {

// Puts a verified download in place of an AppImage file: copied beside it, flushed to disk,
// made executable, then renamed over it in one step, so after a crash the image is the old one
// or the new one, never a part of either.
class AppImageInstall final {
public:
    // Flushes a file's data to disk; fsync by default, stood in for by tests.
    using Sync = std::function<bool(int fd)>;

    static bool replace(const QString& download, const QString& image, const Sync& sync = {});
};

} // namespace tarnwick
