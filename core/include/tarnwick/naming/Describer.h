#pragma once

#include "tarnwick/naming/AppContext.h"
#include "tarnwick/records/ServerKind.h"
#include "tarnwick/scan/ProcessSnapshot.h"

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

// Processes that hold ports for a container engine; "containerd-shim" also names every shim
// whose name begins with it.
const NameSet& engineHelpers();

// With apps, a process whose executable belongs to an installed desktop application is an app;
// without, only the path's own rules decide.
ServerKind kind(std::string_view executablePath, std::string_view name,
                const AppContext& apps = {});
// The same for a process: a daemon the system started (a child of init outside any login
// session) from the system's daemon directories is a system process; the user's own run of the
// same program is classified by its path and name.
ServerKind kind(const ProcessSnapshot& process, const AppContext& apps = {});
bool isInterpreter(std::string_view name);

// Programs whose ports are another program's private channels (a notebook's kernels), by the
// first word of their command label: never a page to open in a browser.
const NameSet& privateHelpers();
bool isPrivateHelper(std::string_view commandLabel);

// The container engine a helper process works for, "Podman" or "Docker", by its executable's
// file name or else its process name; absent for any other process.
std::optional<std::string_view> engineOfHelper(std::string_view executablePath,
                                               std::string_view name);

// The desktop application an executable belongs to: its entry's name, file and icon, or the
// snap, flatpak, AppImage or /opt tree it runs from.
std::optional<ServerKind> desktopApp(std::string_view executablePath, std::string_view name,
                                     const AppContext& apps);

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
