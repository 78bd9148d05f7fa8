#include "tarnwick/naming/AppContext.h"

#include "io/FileRead.h"
#include "io/ProcDirectory.h"
#include "naming/MountDeadline.h"
#include "tarnwick/naming/Utf8.h"

#include <algorithm>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <vector>

namespace tarnwick {

namespace {

constexpr std::size_t maximumFileSize = 64 * 1024;

// The flatpak instance file, a key file: "[Application]" holds name=APP-ID, "[Instance]" holds
// app-path=DIRECTORY.
void readFlatpakInfo(std::string_view text, AppContext& context) {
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

// The first visible *.desktop file at the top of an AppImage's mount, reached through directory
// (the mount as its process sees it).
std::optional<DesktopEntry> readBundledEntry(const std::string& directory,
                                             const std::string& mount) {
    // Opened with nothing that fails fast (no O_DIRECTORY, no O_NONBLOCK): whatever the open
    // waits for, a stopped mount or a FIFO standing in for one in tests, the deadline bounds.
    const int top = ::open(directory.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (top < 0) return std::nullopt;
    std::vector<std::string> names;
    {
        ProcDirectory dir(top, ".");
        for (auto name = dir.next(); !name.empty(); name = dir.next())
            if (name.size() > 8 && name.ends_with(".desktop")) names.emplace_back(name);
    }
    std::sort(names.begin(), names.end());
    std::optional<DesktopEntry> found;
    for (const auto& name : names) {
        const auto text = FileRead::withoutBlocking(top, name.c_str(), maximumFileSize);
        if (!text) continue;
        auto entry =
            DesktopEntry::parse(*text, name.substr(0, name.size() - 8), mount + "/" + name);
        if (entry && !entry->isHidden) {
            found = std::move(entry);
            break;
        }
    }
    ::close(top);
    return found;
}

// The bundled entry, read under the mount's deadline: the AppImage's program may be stopped,
// and its mount with it. Absent when the read was given up or is still stuck from earlier.
std::optional<DesktopEntry> bundledEntryWithin(pid_t pid, std::string_view mount,
                                               const ProcRoot& root) {
    // The read may outlive this call: it holds its own copies.
    auto found = std::make_shared<std::optional<DesktopEntry>>();
    auto directory = root.path() + "/" + ProcRoot::relative(pid, "root") + std::string(mount);
    const auto read = [found, directory = std::move(directory), mount = std::string(mount)] {
        *found = readBundledEntry(directory, mount);
    };
    if (!MountDeadline::shared().run(root.path() + " " + std::string(mount), read))
        return std::nullopt;
    return std::move(*found);
}

} // namespace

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
    context.index = &index;
    if (process.pid <= 0) return context;
    const auto info = FileRead::withoutBlocking(
        root.fd(), ProcRoot::relative(process.pid, "root/.flatpak-info").c_str(), maximumFileSize);
    if (info) readFlatpakInfo(*info, context);
    if (const auto mount = appImageMount(process.executablePath))
        context.bundledEntry = bundledEntryWithin(process.pid, *mount, root);
    return context;
}

} // namespace tarnwick
