#pragma once

#include "tarnwick/naming/DesktopEntry.h"
#include "tarnwick/naming/DesktopIndex.h"
#include "tarnwick/scan/ProcRoot.h"
#include "tarnwick/scan/ProcessSnapshot.h"

#include <optional>
#include <string>
#include <string_view>

namespace tarnwick {

// What, beyond its executable's path and name, tells which desktop application a process
// belongs to. Classification only reads it; the scan gathers it.
struct AppContext {
    const DesktopIndex* index = nullptr;        // installed entries; none: the path alone decides
    std::optional<std::string> flatpakID{};     // the sandbox's app id
    std::optional<std::string> flatpakPath{};   // where the sandboxed app is installed
    std::optional<DesktopEntry> bundledEntry{}; // the entry an AppImage carries at its top

    // The facts of one process, read through /proc/PID/root so that a private /tmp or a sandbox
    // reads as the process sees it: .flatpak-info, and for an AppImage the *.desktop file at the
    // top of its mount (on a helper thread given 300 ms, since a stopped AppImage's mount hangs).
    static AppContext read(const ProcessSnapshot& process, const DesktopIndex& index,
                           const ProcRoot& root = ProcRoot::system());

    // The mount directory of an executable run from an AppImage ("/tmp/.mount_NAME"), if it is.
    static std::optional<std::string_view> appImageMount(std::string_view executablePath);
};

} // namespace tarnwick
