#include "AppImageInstall.h"

#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <unistd.h>

namespace tarnwick {

bool AppImageInstall::replace(const QString& download, const QString& image, const Sync& sync) {
    const auto flush = sync ? sync : [](int fd) { return ::fsync(fd) == 0; };
    const auto staged = image + QStringLiteral(".new");
    QFile::remove(staged);
    if (!QFile::copy(download, staged)) return false;
    QFile(staged).setPermissions(QFile(image).permissions() | QFileDevice::ExeOwner);
    // The new image reaches the disk before its name does: a crash right after the rename must
    // not leave an empty or partly written file under the image's name.
    const auto stagedPath = QFile::encodeName(staged);
    const int fd = ::open(stagedPath.constData(), O_RDONLY | O_CLOEXEC);
    const bool flushed = fd >= 0 && flush(fd);
    if (fd >= 0) ::close(fd);
    if (!flushed || ::rename(stagedPath.constData(), QFile::encodeName(image).constData()) != 0) {
        QFile::remove(staged);
        return false;
    }
    const auto directory = QFile::encodeName(QFileInfo(image).absolutePath());
    if (const int dir = ::open(directory.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        dir >= 0) {
        flush(dir); // and the rename with the directory
        ::close(dir);
    }
    return true;
}

} // namespace tarnwick
