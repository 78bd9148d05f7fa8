/*
 * Writes a whole buffer to a descriptor, and creates missing folders from the top down.
 */
#include "io/FileWrite.h"

#include "io/PathText.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnwick::FileWrite {

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const auto n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        // Zero counts as failure, or the loop could repeat without progress.
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool makeDirectories(const std::string& path) {
    if (path.empty() || path == "/" || path == ".") return true;
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
    // The recursion ends at a folder that exists, at "/" or ".", or at the empty parent of a
    // relative name.
    if (!makeDirectories(std::string(PathText::parent(path)))) return false;
    if (::mkdir(path.c_str(), 0700) == 0) return true;
    // Another process may have made the folder since the stat above; that is success too.
    return errno == EEXIST && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace tarnwick::FileWrite
