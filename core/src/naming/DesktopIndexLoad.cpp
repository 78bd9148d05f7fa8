/*
 * Walks the applications directories and turns each desktop file it can read and parse into an
 * item: the entry plus the executables its commands resolve to. directories lists the places to
 * look, readItems goes through them with one shared resolver, and load builds an index from the
 * items. Their order matters, because the index keeps the first entry of an id and passes over
 * later ones.
 */
#include "io/FileRead.h"
#include "naming/ProgramResolver.h"
#include "tarnwick/naming/DesktopIndex.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnwick {

namespace {

constexpr std::size_t maximumEntrySize = 64 * 1024;
constexpr int maximumDepth = 3; // subdirectories below an applications directory

bool isDirectory(int dirFd, const dirent& entry) {
    if (entry.d_type == DT_DIR) return true;
    // Some file systems report no type, and a link does not tell what it points to, so both need
    // the stat below.
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return false;
    struct stat info {};
    // Flags of 0 follow links, so a linked directory is walked too; maximumDepth is what ends a
    // cycle of links.
    return ::fstatat(dirFd, entry.d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
}

void readDirectory(const std::string& directory, const std::string& idPrefix, int depth,
                   ProgramResolver& resolve, std::vector<DesktopIndex::Item>& items,
                   std::vector<std::string>* visited) {
    DIR* dir = ::opendir(directory.c_str());
    // A directory that cannot be opened adds no items and is not listed in visited.
    if (!dir) return;
    if (visited) visited->push_back(directory);
    std::vector<std::string> files, subdirectories;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.starts_with('.')) continue;
        if (name.size() > 8 && name.ends_with(".desktop"))
            files.emplace_back(name);
        else if (depth < maximumDepth && isDirectory(::dirfd(dir), *entry))
            subdirectories.emplace_back(name);
    }
    // Directory order is the file system's; sorted names keep the index the same every time.
    std::sort(files.begin(), files.end());
    std::sort(subdirectories.begin(), subdirectories.end());

    for (const auto& file : files) {
        // Opened relative to the directory: no walk of the whole path for every entry.
        const auto text = FileRead::withoutBlocking(::dirfd(dir), file.c_str(), maximumEntrySize);
        if (!text) continue;
        auto path = directory + "/" + file;
        // The id is the path below the applications directory with dashes for slashes and the 8
        // characters of .desktop cut off: kde/foo.desktop becomes kde-foo.
        auto entry =
            DesktopEntry::parse(*text, idPrefix + file.substr(0, file.size() - 8), std::move(path));
        if (!entry) continue;
        DesktopIndex::Item item{std::move(*entry), {}};
        // TryExec comes before the Exec program, and a path both resolve to is stored once. An
        // item with no executables is still kept, since the index can also find it by its Flatpak
        // ID, snap or /opt tree.
        for (const auto* word : {&item.entry.tryExec, &item.entry.program})
            if (auto real = resolve(*word);
                real && std::find(item.executables.begin(), item.executables.end(), *real) ==
                            item.executables.end())
                item.executables.push_back(std::move(*real));
        items.push_back(std::move(item));
    }
    ::closedir(dir);
    // Done after closedir, so one directory stream is open at a time however deep the walk goes.
    // It also puts this directory's own files first: a-b.desktop wins over a/b.desktop, which has
    // the same id.
    for (const auto& name : subdirectories)
        readDirectory(directory + "/" + name, idPrefix + name + "-", depth + 1, resolve, items,
                      visited);
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace

DesktopIndex DesktopIndex::load(const std::vector<std::string>& directories,
                                std::string_view searchPath, std::vector<std::string>* visited) {
    return DesktopIndex(readItems(directories, searchPath, visited));
}

std::vector<DesktopIndex::Item> DesktopIndex::readItems(const std::vector<std::string>& directories,
                                                        std::string_view searchPath,
                                                        std::vector<std::string>* visited) {
    ProgramResolver resolve(searchPath);
    std::vector<Item> items;
    for (const auto& directory : directories)
        readDirectory(directory, "", 0, resolve, items, visited);
    return items;
}

std::vector<std::string> DesktopIndex::directories(const std::string& home) {
    std::vector<std::string> result;
    const auto add = [&](std::string dataDirectory) {
        // Without the trailing slashes /usr/share/ and /usr/share give the same string, and the
        // duplicate test below catches them.
        while (dataDirectory.size() > 1 && dataDirectory.back() == '/')
            dataDirectory.pop_back();
        // Relative entries are invalid and ignored.
        if (!dataDirectory.starts_with('/')) return;
        auto applications = dataDirectory + "/applications";
        // The first mention keeps its place, and with it its precedence.
        if (std::find(result.begin(), result.end(), applications) == result.end())
            result.push_back(std::move(applications));
    };
    auto dataHome = environment("XDG_DATA_HOME");
    // An unset or relative XDG_DATA_HOME falls back to the default under home. The user's
    // directory is added first, so its entries override system ones with the same id.
    add(dataHome.starts_with('/') ? dataHome : home + "/.local/share");
    auto dataDirs = environment("XDG_DATA_DIRS");
    if (dataDirs.empty()) dataDirs = "/usr/local/share:/usr/share";
    std::string_view rest = dataDirs;
    while (!rest.empty()) {
        // Both min calls handle the last element, where find gives npos: "/a:/b" yields /a and
        // drops 3 characters, then yields /b and drops the 2 left. An empty element is refused by
        // add.
        const auto end = std::min(rest.find(':'), rest.size());
        add(std::string(rest.substr(0, end)));
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    // Sessions started without the flatpak and snap profile scripts still see those apps.
    add(home + "/.local/share/flatpak/exports/share");
    add("/var/lib/flatpak/exports/share");
    add("/var/lib/snapd/desktop");
    return result;
}

} // namespace tarnwick
