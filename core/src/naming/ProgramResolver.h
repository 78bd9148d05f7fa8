#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tarnwick {

// The real path of the program a desktop entry names, found as a launcher finds it: an absolute
// path as it is, a bare name in the first search-path directory holding it. Only existence is
// checked. Each directory is listed and resolved once, so an entry costs a system call or two.
class ProgramResolver final {
public:
    explicit ProgramResolver(std::string_view searchPath);

    std::optional<std::string> operator()(const std::string& word);

private:
    static constexpr int maximumLinks = 40; // as the kernel follows at most

    struct Found {
        std::size_t directory = 0; // index into directories_
        unsigned char type = 0;    // the directory entry's d_type
    };

    std::optional<std::string> resolve(const std::string& word);
    std::optional<std::string> followingLinks(std::string path);
    const std::optional<std::string>& realDirectory(const std::string& directory);
    void listSearchPath();

    std::vector<std::string> directories_;
    bool isListed_ = false;
    std::unordered_map<std::string, Found> onSearchPath_;
    std::unordered_map<std::string, std::optional<std::string>> realDirectories_;
    std::unordered_map<std::string, std::optional<std::string>> resolved_;
};

} // namespace tarnwick
