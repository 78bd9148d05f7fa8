#include "naming/ProgramResolver.h"

#include "io/PathText.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <unistd.h>

namespace tarnwick {

ProgramResolver::ProgramResolver(std::string_view searchPath) {
    while (!searchPath.empty()) {
        const auto end = std::min(searchPath.find(':'), searchPath.size());
        const auto directory = searchPath.substr(0, end);
        // A relative or empty search-path entry would depend on the working directory.
        if (directory.starts_with('/')) directories_.emplace_back(directory);
        searchPath.remove_prefix(std::min(end + 1, searchPath.size()));
    }
}

std::optional<std::string> ProgramResolver::operator()(const std::string& word) {
    if (word.empty()) return std::nullopt;
    if (const auto known = resolved_.find(word); known != resolved_.end()) return known->second;
    return resolved_[word] = resolve(word);
}

std::optional<std::string> ProgramResolver::resolve(const std::string& word) {
    if (word.find('/') != std::string::npos) {
        if (!word.starts_with('/')) return std::nullopt;
        return followingLinks(word);
    }
    listSearchPath();
    const auto found = onSearchPath_.find(word);
    if (found == onSearchPath_.end()) return std::nullopt;
    const auto& directory = directories_[found->second.directory];
    if (found->second.type == DT_REG) {
        const auto& real = realDirectory(directory);
        if (real) return *real + (*real == "/" ? "" : "/") + word;
    }
    return followingLinks(directory + "/" + word);
}

std::optional<std::string> ProgramResolver::followingLinks(std::string path) {
    // Link by link, each hop's directory resolved through the cache: links from bin directories
    // lead to a few places (alternatives, a package's lib tree). "Not a link" ends the walk.
    for (int hop = 0; hop < maximumLinks; ++hop) {
        const auto name = std::string(PathText::lastComponent(path));
        if (name.empty() || name == "." || name == "..") return std::nullopt;
        const auto& directory = realDirectory(std::string(PathText::parent(path)));
        if (!directory) return std::nullopt;
        auto full = *directory + (*directory == "/" ? "" : "/") + name;
        char target[PATH_MAX];
        const auto n = ::readlink(full.c_str(), target, sizeof target - 1);
        if (n < 0)
            return errno == EINVAL ? std::optional<std::string>(std::move(full)) : std::nullopt;
        const std::string_view link(target, static_cast<std::size_t>(n));
        path = link.starts_with('/') ? std::string(link) : *directory + "/" + std::string(link);
    }
    return std::nullopt; // a loop of links
}

const std::optional<std::string>& ProgramResolver::realDirectory(const std::string& directory) {
    const auto known = realDirectories_.find(directory);
    if (known != realDirectories_.end()) return known->second;
    char real[PATH_MAX];
    auto& entry = realDirectories_[directory];
    if (::realpath(directory.c_str(), real)) entry = real;
    return entry;
}

void ProgramResolver::listSearchPath() {
    if (isListed_) return;
    isListed_ = true;
    std::vector<std::string> listed;
    for (std::size_t index = 0; index < directories_.size(); ++index) {
        // /bin and /usr/bin are often one directory: it is listed once.
        const auto& real = realDirectory(directories_[index]);
        if (!real || std::find(listed.begin(), listed.end(), *real) != listed.end()) continue;
        listed.push_back(*real);
        DIR* dir = ::opendir(real->c_str());
        if (!dir) continue;
        while (const dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] == '.') continue;
            // The first directory holding a name is the one a launcher runs it from.
            onSearchPath_.emplace(entry->d_name, Found{index, entry->d_type});
        }
        ::closedir(dir);
    }
}

} // namespace tarnwick
