#pragma once

#include <optional>
#include <string>
#include <string_view>

// What this build of Tarnwick is: the release version and, for a build from a git checkout, the
// commit it was built from.
namespace tarnwick::BuildInfo {

std::string_view version();
// The reverse-DNS application id: desktop entry, icon, autostart entry, single-instance socket.
std::string_view appID();
std::optional<std::string_view> build();

// "0.1.0 (1a2b3c4d5e)"; "—" stands in for a missing part.
std::string text();

} // namespace tarnwick::BuildInfo
