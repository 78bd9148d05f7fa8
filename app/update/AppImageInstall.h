#pragma once

#include <QString>
#include <functional>

namespace tarnwick {

// Replaces an AppImage with a verified download: copied beside it, synced, made executable and
// renamed over it, so a crash leaves the old image or the new one.
class AppImageInstall final {
public:
    // Flushes a file's data to disk; fsync by default, stood in for by tests.
    using Sync = std::function<bool(int fd)>;

    static bool replace(const QString& download, const QString& image, const Sync& sync = {});
};

} // namespace tarnwick
