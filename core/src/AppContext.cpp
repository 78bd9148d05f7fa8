/*
 * Works out how a running process was packaged, by looking at the file system that process itself
 * sees, reached through PID/root. AppContext::read tries the flatpak key file first; then, if the
 * executable lies under an AppImage mount, it searches the top of that mount for a desktop entry.
 * A source that is missing or unreadable leaves its fields as they were.
 */
#include "tarnwick/AppContext.h"

#include "FileRead.h"
#include "ProcDirectory.h"
#include "tarnwick/Utf8.h"

#include <algorithm>
#include <vector>

namespace tarnwick {

namespace {

constexpr std::size_t maximumFileSize = 64 * 1024;

// The flatpak instance file, a key file: "[Application]" holds name=APP-ID, "[Instance]" holds
// app-path=DIRECTORY.
void readFlatpakInfo(std::string_view text, AppContext& context) {
    // The group keeps its brackets and is compared as a whole line. A key that repeats within its
    // group takes the last non-empty value.
    std::string_view group;
    while (!text.empty()) {
        const auto end = text.find('\n');
        auto line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.starts_with('[')) {
            group = line;
            continue;
        }
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const auto key = line.substr(0, equals);
        const auto value = Utf8::repair(line.substr(equals + 1));
        if (value.empty()) continue;
        if (group == "[Application]" && key == "name") context.flatpakID = value;
        if (group == "[Instance]" && key == "app-path") context.flatpakPath = value;
    }
}

std::optional<DesktopEntry> readBundledEntry(pid_t pid, std::string_view mount,
                                             const ProcRoot& root) {
    // The mount path is absolute as the process sees it, so PID/root goes in front: pid 42 and
    // /tmp/.mount_Ab give 42/root/tmp/.mount_Ab.
    const auto directory = ProcRoot::relative(pid, "root") + std::string(mount);
    std::vector<std::string> names;
    {
        ProcDirectory dir(root.fd(), directory.c_str());
        for (auto name = dir.next(); !name.empty(); name = dir.next())
            if (name.size() > 8 && name.ends_with(".desktop")) names.emplace_back(name);
    }
    // Sorted so that the same entry is chosen each time when several are usable.
    std::sort(names.begin(), names.end());
    for (const auto& name : names) {
        const auto text =
            FileRead::withoutBlocking(root.fd(), (directory + "/" + name).c_str(), maximumFileSize);
        if (!text) continue;
        auto entry = DesktopEntry::parse(*text, name.substr(0, name.size() - 8),
                                         std::string(mount) + "/" + name);
        if (entry && !entry->isHidden) return entry;
    }
    return std::nullopt;
}

} // namespace

// /tmp/.mount_Ab/usr/bin/x gives /tmp/.mount_Ab; an empty mount name or no slash after it gives
// nothing. The result is a view into the argument and must not outlive it.
std::optional<std::string_view> AppContext::appImageMount(std::string_view executablePath) {
    constexpr std::string_view prefix = "/tmp/.mount_";
    if (!executablePath.starts_with(prefix)) return std::nullopt;
    const auto end = executablePath.find('/', prefix.size());
    if (end == std::string_view::npos || end == prefix.size()) return std::nullopt;
    return executablePath.substr(0, end);
}

AppContext AppContext::read(const ProcessSnapshot& process, const DesktopIndex& index,
                            const ProcRoot& root) {
    AppContext context;
    // Only the address is stored, so the index must outlive the context.
    context.index = &index;
    if (process.pid <= 0) return context;
    const auto info = FileRead::withoutBlocking(
        root.fd(), ProcRoot::relative(process.pid, "root/.flatpak-info").c_str(), maximumFileSize);
    if (info) readFlatpakInfo(*info, context);
    if (const auto mount = appImageMount(process.executablePath))
        context.bundledEntry = readBundledEntry(process.pid, *mount, root);
    return context;
}

} // namespace tarnwick
