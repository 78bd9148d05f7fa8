#include "tarnwick/naming/DesktopIndex.h"
#include "tarnwick/naming/HomeDirectory.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <sys/stat.h>

namespace tarnwick {

namespace {

// What a directory looked like when the index was read: a change of any of it means the
// entries may have changed (an entry added, removed or replaced renames within the directory).
struct Stamp {
    std::string path;
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    long long seconds = 0;
    long nanoseconds = 0;
    bool operator==(const Stamp&) const = default;
};

Stamp stamp(const std::string& path) {
    Stamp s{path};
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return s;
    s.exists = true;
    s.device = info.st_dev;
    s.inode = info.st_ino;
    s.seconds = info.st_mtim.tv_sec;
    s.nanoseconds = info.st_mtim.tv_nsec;
    return s;
}

struct Cache {
    std::mutex mutex;
    std::shared_ptr<const DesktopIndex> index;
    std::vector<std::string> directories;
    std::string searchPath;
    std::vector<Stamp> stamps;

    bool isCurrent(const std::vector<std::string>& dirs, const std::string& path) const {
        if (!index || dirs != directories || path != searchPath) return false;
        for (const auto& s : stamps)
            if (stamp(s.path) != s) return false;
        return true;
    }
};

} // namespace

std::shared_ptr<const DesktopIndex> DesktopIndex::current() {
    // Never destroyed: a scan abandoned at quit may still ask for it while the program exits.
    static auto& cache = *new Cache;
    auto dirs = directories(homeDirectory());
    const char* pathVariable = std::getenv("PATH");
    std::string searchPath = pathVariable ? pathVariable : "/usr/local/bin:/usr/bin:/bin";

    std::lock_guard lock(cache.mutex);
    if (cache.isCurrent(dirs, searchPath)) return cache.index;

    // The top directories are stamped before reading, so a change while reading is seen next
    // time; a directory that does not exist yet is stamped too, so its creation is seen.
    std::vector<Stamp> stamps;
    for (const auto& dir : dirs)
        stamps.push_back(stamp(dir));
    std::vector<std::string> visited;
    auto index = std::make_shared<const DesktopIndex>(load(dirs, searchPath, &visited));
    for (const auto& dir : visited)
        if (std::find(dirs.begin(), dirs.end(), dir) == dirs.end()) stamps.push_back(stamp(dir));

    cache.index = std::move(index);
    cache.directories = std::move(dirs);
    cache.searchPath = std::move(searchPath);
    cache.stamps = std::move(stamps);
    return cache.index;
}

} // namespace tarnwick
