/*
 * Decides which desktop application, if any, an executable belongs to. The sources are tried in a
 * fixed order: an entry naming the executable, a Flatpak ID, a snap path, an AppImage mount, an
 * install tree around the program, then /opt. The Flatpak, snap and AppImage branches settle the
 * answer once they apply, even when no entry is found. A separate lookup ties helper processes to
 * their container engine.
 */
#include "io/PathText.h"
#include "tarnwick/NeverDestroyed.h"
#include "tarnwick/naming/Describer.h"

namespace tarnwick::Describer {

namespace {

ServerKind appOf(const DesktopEntry& entry) {
    return ServerKind::app(entry.name, entry.path, devApps().contains(entry.name), entry.icon);
}

ServerKind appNamed(std::string_view name, std::string bundlePath) {
    std::string text(name);
    const bool isDevTool = devApps().contains(text);
    return ServerKind::app(std::move(text), std::move(bundlePath), isDevTool);
}

// Programs that are never an application of their own, wherever they are installed: a
// database, an interpreter or a package runner under /opt/NAME is that program, not NAME.
bool isGeneralTool(std::string_view executablePath, std::string_view name) {
    const auto file = PathText::lastComponent(executablePath);
    return databases().contains(file) || databases().contains(name) || isInterpreter(file) ||
           packageRunners().contains(file);
}

} // namespace

std::optional<ServerKind> desktopApp(std::string_view executablePath, std::string_view name,
                                     const AppContext& apps) {
    const auto& index = apps.index ? *apps.index : DesktopIndex::none();
    if (!executablePath.empty())
        if (const auto* entry = index.byExecutable(executablePath)) return appOf(*entry);

    // With a Flatpak ID the path checks below are not reached: lacking an entry, the ID itself
    // becomes the name.
    if (apps.flatpakID) {
        if (const auto* entry = index.byFlatpak(*apps.flatpakID)) return appOf(*entry);
        return appNamed(*apps.flatpakID, apps.flatpakPath.value_or(""));
    }

    const auto parts = PathText::components(executablePath);
    // /snap/code/12/bin/code splits into snap, code, 12, bin, code, so parts[1] is the snap's
    // name.
    if (executablePath.starts_with("/snap/") && parts.size() > 2) {
        // A snap without a desktop entry is a command or a service, not a desktop application.
        if (const auto* entry = index.bySnap(parts[1])) return appOf(*entry);
        return std::nullopt;
    }

    if (const auto mount = AppContext::appImageMount(executablePath)) {
        if (apps.bundledEntry) return appOf(*apps.bundledEntry);
        return appNamed(PathText::lastComponent(executablePath), std::string(*mount));
    }

    if (const auto* entry = index.containing(executablePath)) return appOf(*entry);

    // /opt/acme/bin/acmed gives the tree /opt/acme; a file directly in /opt has two parts and is
    // passed over. An entry pointing into the tree wins even for a general tool, but without one
    // /opt/acme/bin/node is not named acme.
    if (executablePath.starts_with("/opt/") && parts.size() > 2) {
        const auto tree = "/opt/" + std::string(parts[1]);
        if (const auto* entry = index.pointingInto(tree)) return appOf(*entry);
        if (!isGeneralTool(executablePath, name)) return appNamed(parts[1], tree);
    }
    return std::nullopt;
}

std::optional<std::string_view> engineOfHelper(std::string_view executablePath,
                                               std::string_view name) {
    for (const auto candidate : {PathText::lastComponent(executablePath), name}) {
        // Matched by prefix because shims carry a suffix, as in containerd-shim-runc-v2, which the
        // set lookup would miss.
        if (candidate.starts_with("containerd-shim")) return "Docker";
        if (!engineHelpers().contains(candidate)) continue;
        if (candidate == "docker-proxy" || candidate == "rootlesskit" || candidate == "vpnkit")
            return "Docker";
        // Whatever else is in the set counts as Podman, so a Docker helper added there must join
        // the comparison above too.
        return "Podman";
    }
    return std::nullopt;
}

const NameSet& engineHelpers() {
    static const auto& set =
        neverDestroyed<NameSet>({"rootlessport", "rootlessport-child", "conmon", "docker-proxy",
                                 "rootlesskit", "slirp4netns", "pasta", "passt", "pasta.avx2",
                                 "passt.avx2", "gvproxy", "vpnkit", "containerd-shim"});
    return set;
}

} // namespace tarnwick::Describer
