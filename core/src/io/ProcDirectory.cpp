/*
 * Walks a directory's entries; a failed open leaves dir_ null, and next() then answers empty, as
 * at the end.
 */
#include "io/ProcDirectory.h"

#include <fcntl.h>
#include <unistd.h>

namespace tarnwick {

ProcDirectory::ProcDirectory(int dirFd, const char* path) {
    const int fd = ::openat(dirFd, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    dir_ = ::fdopendir(fd);
    // fdopendir takes over fd only when it succeeds; otherwise it is still ours to close.
    if (!dir_) ::close(fd);
}

ProcDirectory::~ProcDirectory() {
    if (dir_) ::closedir(dir_);
}

std::string_view ProcDirectory::next() {
    if (!dir_) return {};
    while (const dirent* entry = ::readdir(dir_)) {
        // The view points into readdir's entry, which the next call may overwrite: copy a name to
        // keep it.
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") return name;
    }
    return {};
}

bool ProcDirectory::isNumber(std::string_view name) {
    if (name.empty() || name.front() == '0') return false;
    for (const char c : name)
        if (c < '0' || c > '9') return false;
    return name.size() <= 10;
}

} // namespace tarnwick
