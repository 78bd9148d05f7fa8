#include "update/AppImageInstall.h"

#include "tarnwick/io/AtomicFile.h"

#include <QFile>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnwick {

namespace {

// Copies a whole file into a descriptor.
bool copyInto(int to, const QString& from) {
    const int fd = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    bool copied = ::fstat(fd, &info) == 0;
    for (off_t left = copied ? info.st_size : 0; copied && left > 0;) {
        const auto n = ::sendfile(to, fd, nullptr, static_cast<std::size_t>(left));
        copied = n > 0;
        left -= n;
    }
    ::close(fd);
    return copied;
}

} // namespace

bool AppImageInstall::replace(const QString& download, const QString& image, const Sync& sync) {
    // The new image reaches the disk before its name does: a crash right after the rename must
    // not leave an empty or partly written file under the image's name.
    return AtomicFile::replace(QFile::encodeName(image).toStdString(),
                               [&download](int fd) { return copyInto(fd, download); },
                               {.sync = sync, .addedMode = S_IXUSR});
}

} // namespace tarnwick
