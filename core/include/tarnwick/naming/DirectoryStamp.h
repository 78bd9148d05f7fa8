#pragma once

#include <cstdint>
#include <string>

namespace tarnwick {

// What a directory looked like at one moment. An entry added, removed or renamed in it changes
// its change time, so an unchanged stamp means the same names in it.
struct DirectoryStamp {
    std::string path;
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t changed = 0;  // st_ctim, in nanoseconds since 1970
    std::int64_t modified = 0; // st_mtim, likewise

    // The directory as it is now; one stat, following links.
    static DirectoryStamp of(std::string path);

    bool operator==(const DirectoryStamp&) const = default;
};

} // namespace tarnwick
