#pragma once

#include "tarnwick/naming/DesktopEntry.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tarnwick {

// The installed desktop applications, looked up by the programs they run. Built from entries in
// precedence order: an entry hides later ones with the same id, as a user's own entry hides the
// system's. Read-only once built.
class DesktopIndex final {
public:
    // An entry with the real paths (links resolved) of the programs its TryExec and Exec name.
    struct Item {
        DesktopEntry entry;
        std::vector<std::string> executables;
        bool operator==(const Item&) const = default;
    };

    DesktopIndex() = default;
    explicit DesktopIndex(std::vector<Item> items);

    // An index without entries.
    static const DesktopIndex& none();

    // Reads the *.desktop files of these applications directories (subdirectories included),
    // earlier directories first, resolving programs through searchPath (as $PATH is written).
    // Every directory read is appended to visited when it is given.
    static DesktopIndex load(const std::vector<std::string>& directories,
                             std::string_view searchPath,
                             std::vector<std::string>* visited = nullptr);
    // The items load builds its index of.
    static std::vector<Item> readItems(const std::vector<std::string>& directories,
                                       std::string_view searchPath,
                                       std::vector<std::string>* visited = nullptr);

    // The applications directories of this user: $XDG_DATA_HOME's, then each of $XDG_DATA_DIRS',
    // then the flatpak and snap export directories when those variables leave them out.
    static std::vector<std::string> directories(const std::string& home);

    // The index of this user's directories, read on first use and read again only when one of
    // the directories read, $PATH or one of its directories changed since. On first use it comes
    // from the user's cache when the snapshot there is current, and is saved there when read.
    // Safe to call from any thread.
    static std::shared_ptr<const DesktopIndex> current();

    // The entry whose TryExec or Exec program is this executable.
    const DesktopEntry* byExecutable(std::string_view path) const;
    // The exported entry of a flatpak app id.
    const DesktopEntry* byFlatpak(std::string_view appID) const;
    // An entry of the snap NAME (one whose program is /snap/bin/NAME or /snap/bin/NAME.APP).
    const DesktopEntry* bySnap(std::string_view snap) const;
    // The entry whose program lives in an install tree holding this executable: the program's
    // directory, or the one above a "bin" directory, when that is the program's own tree.
    const DesktopEntry* containing(std::string_view path) const;
    // The entry whose program lies in a tree under /opt, as "/opt/NAME".
    const DesktopEntry* pointingInto(std::string_view directory) const;

    const std::vector<DesktopEntry>& entries() const { return entries_; }

    bool operator==(const DesktopIndex&) const = default;

private:
    // A key's entry and how well it stands for the key: lower is better.
    struct Choice {
        std::size_t index = 0;
        int rank = 0;
        bool operator==(const Choice&) const = default;
    };
    using Map = std::unordered_map<std::string, Choice>;
    const DesktopEntry* find(const Map& map, std::string_view key) const;

    std::vector<DesktopEntry> entries_;
    Map byExecutable_;
    Map byFlatpak_;
    Map bySnap_;
    Map byTree_;
    Map byOptTree_;
};

} // namespace tarnwick
