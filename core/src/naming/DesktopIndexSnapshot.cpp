#include "tarnwick/naming/DesktopIndexSnapshot.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace tarnwick {

namespace {

// How long before its stamp a directory must have last changed for the stamp to be trusted: a
// file system's clock may tick as coarsely as once a second.
constexpr std::int64_t settling = 1'000'000'000; // ns

std::int64_t wallClock() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

} // namespace

DesktopIndexSnapshot DesktopIndexSnapshot::read(std::vector<std::string> directories,
                                                std::string searchPath) {
    DesktopIndexSnapshot snapshot{std::move(directories), std::move(searchPath), {}, {}, false};
    auto& stamps = snapshot.stamps;
    const auto isStamped = [&](std::string_view path) {
        return std::any_of(stamps.begin(), stamps.end(),
                           [&](const DirectoryStamp& s) { return s.path == path; });
    };
    const auto before = wallClock();
    // A directory that does not exist yet is stamped too, so its creation is seen.
    for (const auto& directory : snapshot.directories)
        if (!isStamped(directory)) stamps.push_back(DirectoryStamp::of(directory));
    // A program installed or removed on the search path changes what an entry resolves to.
    std::string_view rest = snapshot.searchPath;
    while (!rest.empty()) {
        const auto end = std::min(rest.find(':'), rest.size());
        const auto directory = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        if (directory.starts_with('/') && !isStamped(directory))
            stamps.push_back(DirectoryStamp::of(std::string(directory)));
    }

    std::vector<std::string> visited;
    snapshot.items = DesktopIndex::readItems(snapshot.directories, snapshot.searchPath, &visited);
    // Subdirectories are stamped once read: one changed meanwhile is not settled.
    for (auto& directory : visited)
        if (!isStamped(directory)) stamps.push_back(DirectoryStamp::of(std::move(directory)));
    snapshot.isSettled = std::all_of(stamps.begin(), stamps.end(), [&](const DirectoryStamp& s) {
        return !s.exists || s.changed < before - settling;
    });
    return snapshot;
}

bool DesktopIndexSnapshot::isCurrent(const std::vector<std::string>& directories,
                                     const std::string& searchPath) const {
    return isSettled && directories == this->directories && searchPath == this->searchPath &&
           std::all_of(stamps.begin(), stamps.end(),
                       [](const DirectoryStamp& s) { return DirectoryStamp::of(s.path) == s; });
}

std::string DesktopIndexSnapshot::cachePath(const std::string& home) {
    const char* variable = std::getenv("XDG_CACHE_HOME");
    const std::string cache =
        variable && variable[0] == '/' ? std::string(variable) : home + "/.cache";
    return cache + "/tarnwick/desktop-index";
}

} // namespace tarnwick
