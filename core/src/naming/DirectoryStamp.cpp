/*
 * Records what stat reports about a path: whether it exists, which file it is and when it last
 * changed.
 */
#include "tarnwick/naming/DirectoryStamp.h"

#include <sys/stat.h>

namespace tarnwick {

DirectoryStamp DirectoryStamp::of(std::string path) {
    DirectoryStamp stamp{std::move(path)};
    struct stat info {};
    // Any failure of stat, not just a missing path, returns a stamp with only the path filled in.
    if (::stat(stamp.path.c_str(), &info) != 0) return stamp;
    const auto nanoseconds = [](const timespec& t) {
        // Widened before multiplying: 2 s and 5 ns give 2000000005.
        return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
    };
    stamp.exists = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.changed = nanoseconds(info.st_ctim);
    stamp.modified = nanoseconds(info.st_mtim);
    return stamp;
}

} // namespace tarnwick
