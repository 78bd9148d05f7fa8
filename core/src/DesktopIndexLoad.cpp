/*
 * Builds the index of installed desktop applications from the .desktop files below a list of
 * applications directories. DesktopIndex::directories derives that list from the XDG variables and
 * fixed fallbacks; DesktopIndex::load walks it in order, and readDirectory parses each file and
 * pairs the entry with the real paths of its programs. One Resolver serves the whole load, so a
 * program named by many entries is looked up once.
 */
#include "FileRead.h"
#include "tarnwick/DesktopIndex.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace tarnwick {

namespace {

constexpr std::size_t maximumEntrySize = 64 * 1024;
// The given directory is depth 0, so a/b/c below it is still read and a/b/c/d is not. The limit
// also ends loops made by symbolic links, which isDirectory follows.
constexpr int maximumDepth = 3; // subdirectories below an applications directory

bool isExecutableFile(const std::string& path) {
    struct stat info {};
    // The regular file test is needed because access with X_OK also succeeds on a directory that
    // may be searched.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// The real path of the program a TryExec or Exec word names: an absolute path as it is, a bare
// name through the search path; links resolved.
class Resolver final {
public:
    explicit Resolver(std::string_view searchPath) {
        while (!searchPath.empty()) {
            const auto end = std::min(searchPath.find(':'), searchPath.size());
            const auto dir = searchPath.substr(0, end);
            // Empty and relative parts are dropped, so "/usr/bin::bin:/bin" leaves /usr/bin and
            // /bin, and the result doesn't depend on the working directory.
            if (dir.starts_with('/')) directories_.emplace_back(dir);
            searchPath.remove_prefix(std::min(end + 1, searchPath.size()));
        }
    }

    std::optional<std::string> operator()(const std::string& word) {
        if (word.empty()) return std::nullopt;
        const auto known = cache_.find(word);
        if (known != cache_.end()) return known->second;
        // Failures are cached too, so a missing program costs one search per load.
        return cache_[word] = resolve(word);
    }

private:
    std::optional<std::string> resolve(const std::string& word) const {
        std::string candidate;
        if (word.find('/') != std::string::npos) {
            // A word with a slash that is not absolute, such as bin/tool, has no known base and is
            // not resolved.
            if (!word.starts_with('/')) return std::nullopt;
            candidate = word;
        } else {
            for (const auto& dir : directories_) {
                auto path = dir + "/" + word;
                if (isExecutableFile(path)) {
                    candidate = std::move(path);
                    break;
                }
            }
        }
        if (candidate.empty()) return std::nullopt;
        char real[PATH_MAX];
        // An absolute word reaches this point unchecked, so the executable test is made here on
        // the link's target; for a bare name it repeats the test on the resolved path.
        if (!::realpath(candidate.c_str(), real) || !isExecutableFile(real)) return std::nullopt;
        return std::string(real);
    }

    std::vector<std::string> directories_;
    std::unordered_map<std::string, std::optional<std::string>> cache_;
};

bool isDirectory(int dirFd, const dirent& entry) {
    if (entry.d_type == DT_DIR) return true;
    // Some file systems report no type, and a link's type says nothing about its target; both need
    // the stat, which follows links.
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return false;
    struct stat info {};
    return ::fstatat(dirFd, entry.d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
}

void readDirectory(const std::string& directory, const std::string& idPrefix, int depth,
                   Resolver& resolve, std::vector<DesktopIndex::Item>& items,
                   std::vector<std::string>* visited) {
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) return;
    // Only directories that could be opened are recorded, each before its subdirectories.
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
    ::closedir(dir);
    // Directory order is the file system's; sorted names keep the index the same every time.
    std::sort(files.begin(), files.end());
    // The handle is already closed at this point, so the recursion below holds no directory open
    // while it descends.
    std::sort(subdirectories.begin(), subdirectories.end());

    for (const auto& file : files) {
        const auto path = directory + "/" + file;
        const auto text = FileRead::regularFile(AT_FDCWD, path.c_str(), maximumEntrySize);
        if (!text) continue;
        // Subdirectories become part of the ID, joined by dashes: kde/viewer.desktop gives
        // kde-viewer.
        auto id = idPrefix + file.substr(0, file.size() - 8);
        auto entry = DesktopEntry::parse(*text, std::move(id), path);
        if (!entry) continue;
        DesktopIndex::Item item{std::move(*entry), {}};
        // TryExec and Exec often name the same program, which is then listed once. An entry whose
        // words resolve to nothing is still kept, with no executables.
        for (const auto* word : {&item.entry.tryExec, &item.entry.program})
            if (auto real = resolve(*word);
                real && std::find(item.executables.begin(), item.executables.end(), *real) ==
                            item.executables.end())
                item.executables.push_back(std::move(*real));
        items.push_back(std::move(item));
    }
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
    Resolver resolve(searchPath);
    std::vector<Item> items;
    // Items follow the order of the directories, and an ID found in two of them gives two items.
    for (const auto& directory : directories)
        readDirectory(directory, "", 0, resolve, items, visited);
    return DesktopIndex(std::move(items));
}

// The order is the user's data directory, the system ones, then the flatpak and snap exports.
// Trailing slashes are cut before comparing, so /usr/share/ and /usr/share give one result, at the
// place where it first appeared.
std::vector<std::string> DesktopIndex::directories(const std::string& home) {
    std::vector<std::string> result;
    const auto add = [&](std::string dataDirectory) {
        while (dataDirectory.size() > 1 && dataDirectory.back() == '/')
            dataDirectory.pop_back();
        // Relative entries are invalid and ignored.
        if (!dataDirectory.starts_with('/')) return;
        auto applications = dataDirectory + "/applications";
        if (std::find(result.begin(), result.end(), applications) == result.end())
            result.push_back(std::move(applications));
    };
    auto dataHome = environment("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is treated like an unset one, so the user's own directory is not
    // lost.
    add(dataHome.starts_with('/') ? dataHome : home + "/.local/share");
    auto dataDirs = environment("XDG_DATA_DIRS");
    if (dataDirs.empty()) dataDirs = "/usr/local/share:/usr/share";
    std::string_view rest = dataDirs;
    while (!rest.empty()) {
        const auto end = std::min(rest.find(':'), rest.size());
        add(std::string(rest.substr(0, end)));
        // The min keeps the last part, which has no colon after it, from removing more than is
        // left.
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    // Sessions started without the flatpak and snap profile scripts still see those apps.
    add(home + "/.local/share/flatpak/exports/share");
    add("/var/lib/flatpak/exports/share");
    add("/var/lib/snapd/desktop");
    return result;
}

} // namespace tarnwick
