#include "tarnwick/naming/DesktopIndex.h"

#include "io/PathText.h"
#include "tarnwick/NeverDestroyed.h"
#include "tarnwick/naming/Describer.h"
#include "tarnwick/naming/Utf8.h"

#include <unordered_set>

namespace tarnwick {

namespace {

// Programs that run other programs: an entry naming one says nothing about which program a
// process of that executable is (every Python script would take the first entry that runs one).
bool isLauncher(std::string_view name) {
    static const auto& launchers = neverDestroyed<std::unordered_set<std::string_view>>(
        {"env",        "flatpak",  "snap",   "sh",   "bash",     "dash",       "zsh",
         "fish",       "xdg-open", "gio",    "sudo", "pkexec",   "gtk-launch", "kioclient",
         "kioclient5", "wine",     "wine64", "mono", "electron", "java",       "javaw"});
    return launchers.contains(name) || Describer::isInterpreter(name);
}

// Directories many programs share: never an install tree of one application.
bool isSharedDirectory(std::string_view name) {
    static const auto& shared = neverDestroyed<std::unordered_set<std::string_view>>(
        {"bin", "sbin", "lib", "lib32", "lib64", "libexec", "share", "usr", "local", ".local",
         "opt", "games", "snap", "Applications"});
    return shared.contains(name) || name.find("-linux-") != std::string_view::npos;
}

// An application's own install tree around its program, if it has one.
std::optional<std::string_view> installTree(std::string_view program) {
    auto tree = PathText::parent(program);
    if (PathText::lastComponent(tree) == "bin") tree = PathText::parent(tree);
    if (PathText::components(tree).size() < 3 || isSharedDirectory(PathText::lastComponent(tree)))
        return std::nullopt;
    return tree;
}

// "/opt/NAME" for a path in a tree under /opt.
std::optional<std::string> optTree(std::string_view path) {
    const auto parts = PathText::components(path);
    if (!path.starts_with('/') || parts.size() < 3 || parts[0] != "opt") return std::nullopt;
    return "/opt/" + std::string(parts[1]);
}

// Which of several entries naming one program stands for it: the one whose id names the
// program (steam.desktop for steam rather than a game started through it), then one shown in
// menus, then the first.
int rank(const DesktopEntry& entry, std::string_view programName) {
    auto id = std::string_view(entry.id);
    if (const auto dot = id.rfind('.'); dot != std::string_view::npos) id.remove_prefix(dot + 1);
    const bool named = Utf8::lowercased(id) == Utf8::lowercased(programName);
    return (named ? 0 : 2) + (entry.noDisplay ? 1 : 0);
}

} // namespace

DesktopIndex::DesktopIndex(std::vector<Item> items) {
    std::unordered_set<std::string> seen;
    const auto add = [](Map& map, std::string key, std::size_t index, int rank) {
        const auto [at, inserted] = map.emplace(std::move(key), Choice{index, rank});
        if (!inserted && rank < at->second.rank) at->second = Choice{index, rank};
    };
    for (auto& item : items) {
        if (!seen.insert(item.entry.id).second || item.entry.isHidden) continue;
        const auto index = entries_.size();
        const auto& entry = entries_.emplace_back(std::move(item.entry));

        for (const auto& executable : item.executables) {
            const auto name = PathText::lastComponent(executable);
            if (isLauncher(name)) continue;
            const auto score = rank(entry, name);
            add(byExecutable_, executable, index, score);
            if (const auto tree = installTree(executable))
                add(byTree_, std::string(*tree), index, score);
            if (auto tree = optTree(executable)) add(byOptTree_, std::move(*tree), index, score);
        }
        if (auto tree = optTree(entry.program))
            add(byOptTree_, std::move(*tree), index,
                rank(entry, PathText::lastComponent(entry.program)));

        const auto programName = PathText::lastComponent(entry.program);
        if (!entry.flatpak.empty())
            add(byFlatpak_, entry.flatpak, index, 0);
        else if (programName == "flatpak")
            add(byFlatpak_, entry.id, index, 0);

        constexpr std::string_view snapBin = "/snap/bin/";
        if (std::string_view(entry.program).starts_with(snapBin)) {
            // /snap/bin/NAME runs the snap's main app, /snap/bin/NAME.APP another of its apps.
            const auto command = std::string_view(entry.program).substr(snapBin.size());
            const auto snap = command.substr(0, command.find('.'));
            if (!snap.empty() && snap.find('/') == std::string_view::npos)
                add(bySnap_, std::string(snap), index,
                    (snap == command ? 0 : 2) + (entry.noDisplay ? 1 : 0));
        }
    }
}

const DesktopIndex& DesktopIndex::none() {
    static const auto& empty = neverDestroyed<DesktopIndex>();
    return empty;
}

const DesktopEntry* DesktopIndex::find(const Map& map, std::string_view key) const {
    const auto at = map.find(std::string(key));
    return at == map.end() ? nullptr : &entries_[at->second.index];
}

const DesktopEntry* DesktopIndex::byExecutable(std::string_view path) const {
    return find(byExecutable_, path);
}

const DesktopEntry* DesktopIndex::byFlatpak(std::string_view appID) const {
    return find(byFlatpak_, appID);
}

const DesktopEntry* DesktopIndex::bySnap(std::string_view snap) const {
    return find(bySnap_, snap);
}

const DesktopEntry* DesktopIndex::containing(std::string_view path) const {
    if (byTree_.empty()) return nullptr;
    for (auto tree = PathText::parent(path); tree.size() > 1; tree = PathText::parent(tree))
        if (const auto* entry = find(byTree_, tree)) return entry;
    return nullptr;
}

const DesktopEntry* DesktopIndex::pointingInto(std::string_view directory) const {
    return find(byOptTree_, directory);
}

} // namespace tarnwick
