#pragma once

#include "tarnwick/naming/DesktopIndex.h"
#include "tarnwick/naming/DirectoryStamp.h"

#include <optional>
#include <string>
#include <vector>

namespace tarnwick {

// The installed desktop applications as read at one moment, with what they were read from: the
// applications directories, the search path programs were resolved through, and a stamp of every
// directory read and of each search-path directory. It stands for the directories for as long
// as those stamps hold. Kept in the user's cache directory, it spares the command line reading
// every entry at every run.
struct DesktopIndexSnapshot {
    std::vector<std::string> directories;
    std::string searchPath;
    std::vector<DirectoryStamp> stamps;
    std::vector<DesktopIndex::Item> items;
    // Every directory had last changed a while before it was stamped: a change made in the same
    // tick of the file system's clock as the stamp would leave it looking the same.
    bool isSettled = false;

    // Reads the entries of the directories, the directories stamped before their entries are.
    static DesktopIndexSnapshot read(std::vector<std::string> directories, std::string searchPath);

    // Whether this still stands for these directories and search path: the same ones, settled,
    // and every stamped directory as it was.
    bool isCurrent(const std::vector<std::string>& directories,
                   const std::string& searchPath) const;

    // $XDG_CACHE_HOME/tarnwick/desktop-index, under home's .cache when that variable is unset or
    // relative.
    static std::string cachePath(const std::string& home);

    // The snapshot a file holds; absent when it is missing, unreadable, or not whole: a file
    // cut short or changed in any byte is never trusted.
    static std::optional<DesktopIndexSnapshot> load(const std::string& file);

    // Replaces the file at once, through a temporary file in its directory (made when missing),
    // so a reader sees the old file or the new one whole; false when it cannot be written.
    bool save(const std::string& file) const;

    bool operator==(const DesktopIndexSnapshot&) const = default;
};

} // namespace tarnwick
