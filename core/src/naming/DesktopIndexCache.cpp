#include "tarnwick/NeverDestroyed.h"
#include "tarnwick/naming/DesktopIndex.h"
#include "tarnwick/naming/DesktopIndexSnapshot.h"
#include "tarnwick/naming/HomeDirectory.h"

#include <cstdlib>
#include <mutex>

namespace tarnwick {

namespace {

struct Cache {
    std::mutex mutex;
    std::shared_ptr<const DesktopIndex> index;
    DesktopIndexSnapshot snapshot; // what index was made of, its items moved into it
};

} // namespace

std::shared_ptr<const DesktopIndex> DesktopIndex::current() {
    static auto& cache = neverDestroyed<Cache>();
    const auto home = homeDirectory();
    auto dirs = directories(home);
    const char* pathVariable = std::getenv("PATH");
    std::string searchPath = pathVariable ? pathVariable : "/usr/local/bin:/usr/bin:/bin";

    std::lock_guard lock(cache.mutex);
    if (cache.index && cache.snapshot.isCurrent(dirs, searchPath)) return cache.index;

    // What a previous run saved, while it still stands for these directories; otherwise they
    // are read, and saved for the next run. A cache that cannot be written is only a cost.
    const auto file = DesktopIndexSnapshot::cachePath(home);
    auto snapshot = DesktopIndexSnapshot::load(file);
    if (!snapshot || !snapshot->isCurrent(dirs, searchPath)) {
        snapshot = DesktopIndexSnapshot::read(std::move(dirs), std::move(searchPath));
        if (snapshot->isSettled) snapshot->save(file);
    }
    auto index = std::make_shared<const DesktopIndex>(std::move(snapshot->items));
    snapshot->items.clear();
    // Read again only because the last read was too close to a change: the same index stays.
    if (!cache.index || *index != *cache.index) cache.index = std::move(index);
    cache.snapshot = std::move(*snapshot);
    return cache.index;
}

} // namespace tarnwick
