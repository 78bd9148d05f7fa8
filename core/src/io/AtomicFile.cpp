/*
 * Replaces a file's content by filling a temporary file beside it and renaming that over the old
 * name, so whoever opens the name finds the old content or the new, not a part. The order matters:
 * mode, content, flush, close, rename, then a flush of the folder.
 */
#include "tarnwick/io/AtomicFile.h"

#include "io/FileWrite.h"
#include "io/PathText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnwick {

namespace {

std::string directoryOf(const std::string& path) {
    const auto parent = PathText::parent(path);
    if (parent.empty()) return path.starts_with('/') ? "/" : ".";
    return std::string(parent);
}

bool flush(const AtomicFile::Options& options, int fd) {
    return options.sync ? options.sync(fd) : ::fsync(fd) == 0;
}

} // namespace

std::string AtomicFile::temporaryPrefix(const std::string& file) {
    return std::string(PathText::lastComponent(file)) + ".tmp.";
}

bool AtomicFile::replace(const std::string& file, const Fill& fill, const Options& options) {
    const auto directory = directoryOf(file);
    if (!FileWrite::makeDirectories(directory)) return false;
    // In the same folder because rename cannot cross file systems. mkostemp fills in the X's in
    // place, so temporary then holds the real name.
    std::string temporary =
        directory + "/" + temporaryPrefix(file) + std::to_string(::getpid()) + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return false;
    struct stat existing {};
    const mode_t mode = ::stat(file.c_str(), &existing) == 0 ? existing.st_mode & 07777 : 0600;
    const bool written =
        ::fchmod(fd, mode | options.addedMode) == 0 && fill(fd) && flush(options, fd);
    // Closed even after a failed write; an error here counts as failure too, since close may
    // report a late write error.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), file.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    if (const int dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        // Makes the rename itself durable. The result is ignored: the new content is already in
        // place.
        flush(options, dir);
        ::close(dir);
    }
    return true;
}

bool AtomicFile::replace(const std::string& file, std::string_view bytes, const Options& options) {
    return replace(
        file, [bytes](int fd) { return FileWrite::writeAll(fd, bytes); }, options);
}

} // namespace tarnwick
