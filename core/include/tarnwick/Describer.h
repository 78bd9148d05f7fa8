#pragma once

#include "tarnwick/ProcessSnapshot.h"
#include "tarnwick/ServerKind.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// What a listening process is, how to label its command, and which project it belongs to.
// Pure functions; the name tables are built once and never change.
namespace tarnwick::Describer {

using NameSet = std::unordered_set<std::string_view>;

const NameSet& databases();
const NameSet& devApps();
const NameSet& interpreters();
const NameSet& packageRunners();

ServerKind kind(std::string_view executablePath, std::string_view name);
bool isInterpreter(std::string_view name);

std::string command(const std::vector<std::string>& arguments, std::string_view executablePath);
std::optional<std::string> subcommand(std::span<const std::string> arguments);
std::optional<std::string> scriptLabel(std::span<const std::string> arguments);
std::string scriptName(std::string_view path);
std::string trimScriptExtension(std::string_view name);

struct Project {
    std::string name;
    std::string path; // the marker directory
    bool operator==(const Project&) const = default;
};

using FileExists = std::function<bool(const std::string&)>;

// Whether anything exists at path: an existence test that never opens or reads the file.
bool fileExists(const std::string& path);

std::vector<std::string> candidateDirectories(const ProcessSnapshot& process);
// resolvedHome is home with its symbolic links resolved, when that differs: a directory under
// either counts as inside the home directory.
std::optional<Project> project(const std::vector<std::string>& directories, std::string_view home,
                               const FileExists& exists = fileExists,
                               std::string_view resolvedHome = {});

} // namespace tarnwick::Describer

template <> struct std::hash<tarnwick::Describer::Project> {
    std::size_t operator()(const tarnwick::Describer::Project& p) const noexcept {
        std::size_t seed = 0;
        tarnwick::hashField(seed, p.name);
        tarnwick::hashField(seed, p.path);
        return seed;
    }
};
