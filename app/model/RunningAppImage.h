#pragma once

#include <QByteArray>
#include <QString>

namespace tarnwick {

// The AppImage the running program was started from. Programs started from another AppImage inherit
// its $APPIMAGE, so it counts only when this program's own executable is on that image's mount.
class RunningAppImage final {
public:
    // The image's path, or empty when this program does not run from an AppImage.
    static QString path();

    // The rule, over its facts: $APPIMAGE, the target of /proc/self/exe and the text of
    // /proc/self/mountinfo.
    static bool isImageOf(const QString& image, const QString& executable,
                          const QByteArray& mountinfo);
};

} // namespace tarnwick
