#pragma once

#include <QByteArray>
#include <QString>

namespace tarnwick {

// The AppImage the running program was started from. $APPIMAGE alone is no proof: a program
// started from another AppImage (a terminal, an editor) passes it on to everything it starts.
// The image counts only when the file system that holds this program's own executable is that
// image's mount.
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
