/*
 * Finds the project a process works in and gives it a label. candidateDirectories collects places
 * to look, project walks up from each one inside the home directory until a marker file turns up,
 * and named builds the label, led by the enclosing repository if there is one. Home itself is
 * never taken as a project, even if it holds a marker. Existence is asked through the function
 * passed in, so the walk can run without a real file system.
 */
#include "io/PathText.h"
#include "tarnwick/naming/Describer.h"

#include <array>
#include <unistd.h>

namespace tarnwick::Describer {

namespace {

// One marker is enough, and the order does not affect which directory is found.
constexpr std::array<std::string_view, 16> projectMarkers{
    ".git",          "package.json",   "deno.json",
    "Gemfile",       "pyproject.toml", "requirements.txt",
    "manage.py",     "Cargo.toml",     "go.mod",
    "composer.json", "mix.exs",        "Package.swift",
    "pom.xml",       "build.gradle",   "docker-compose.yml",
    "compose.yaml"};
constexpr std::string_view separator = " \u203A ";

std::string parentOrRoot(std::string_view path) {
    const auto parent = PathText::parent(path);
    return parent.empty() ? std::string("/") : std::string(parent);
}

// Comparing with the slash added keeps /home/me2 from counting as inside /home/me.
bool isInside(std::string_view path, std::string_view home, std::string_view homeSlash) {
    return path != home && path.starts_with(homeSlash);
}

std::string joined(std::string_view directory, std::string_view leaf) {
    std::string path(directory);
    if (!path.ends_with('/')) path += '/';
    path += leaf;
    return path;
}

// The nearest marker wins: from /home/me/shop/web/src, a package.json in web ends the walk before
// shop is looked at.
std::optional<std::string> markerDirectory(std::string directory, std::string_view home,
                                           std::string_view homeSlash, const FileExists& exists) {
    while (isInside(directory, home, homeSlash)) {
        for (const auto marker : projectMarkers)
            if (exists(joined(directory, marker))) return directory;
        directory = parentOrRoot(directory);
    }
    return std::nullopt;
}

Project named(const std::string& markerDir, std::string_view home, std::string_view homeSlash,
              const FileExists& exists) {
    std::string name(PathText::lastComponent(markerDir));
    if (exists(joined(markerDir, ".git"))) return {name, markerDir};
    // With .git in /home/me/shop and the marker in /home/me/shop/web, the label is "shop › web",
    // while the project's directory stays web. The nearest repository above is used.
    for (auto repo = parentOrRoot(markerDir); isInside(repo, home, homeSlash);
         repo = parentOrRoot(repo)) {
        if (exists(joined(repo, ".git")))
            return {std::string(PathText::lastComponent(repo)) + std::string(separator) + name,
                    markerDir};
    }
    return {name, markerDir};
}

} // namespace

bool fileExists(const std::string& path) {
    // access follows links and needs search permission on the way, so a dangling link or a closed
    // directory counts as absent.
    return ::access(path.c_str(), F_OK) == 0;
}

std::vector<std::string> candidateDirectories(const ProcessSnapshot& process) {
    std::vector<std::string> directories;
    if (process.workingDirectory && *process.workingDirectory != "/")
        directories.push_back(*process.workingDirectory);
    if (process.arguments.size() >= 2) {
        // Argument 0 is the program itself. The first absolute path among the others is used:
        // "node app /home/me/shop/run.js" adds /home/me/shop.
        for (std::size_t i = 1; i < process.arguments.size(); ++i) {
            if (process.arguments[i].starts_with('/')) {
                directories.push_back(parentOrRoot(process.arguments[i]));
                break;
            }
        }
    }
    // Tested before the hidden directories are removed below, so a process working in one does not
    // fall back to its executable.
    if (directories.empty() && process.executablePath.starts_with('/'))
        directories.push_back(parentOrRoot(process.executablePath));
    std::erase_if(directories,
                  [](const std::string& d) { return d.find("/.") != std::string::npos; });
    return directories;
}

std::optional<Project> project(const std::vector<std::string>& directories, std::string_view home,
                               const FileExists& exists, std::string_view resolvedHome) {
    // The kernel reports a process's paths with links resolved, while arguments keep them as
    // typed: each directory is walked up to whichever form of home it lies in.
    const auto withSlash = [](std::string_view path) {
        std::string slashed(path);
        if (!slashed.ends_with('/')) slashed += '/';
        return slashed;
    };
    const std::string homeSlash = withSlash(home);
    const std::string resolvedSlash = withSlash(resolvedHome);
    for (const auto& directory : directories) {
        auto walkHome = home;
        auto walkSlash = std::string_view(homeSlash);
        if (!isInside(directory, home, homeSlash)) {
            // An empty resolvedHome has become "/" in resolvedSlash, which every absolute path
            // starts with, so emptiness must be tested first.
            if (resolvedHome.empty() || !isInside(directory, resolvedHome, resolvedSlash)) continue;
            walkHome = resolvedHome;
            walkSlash = resolvedSlash;
        }
        if (const auto marker = markerDirectory(directory, walkHome, walkSlash, exists))
            return named(*marker, walkHome, walkSlash, exists);
    }
    return std::nullopt;
}

} // namespace tarnwick::Describer
