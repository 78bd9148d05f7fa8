/*
 * Formats version and build as "version (build)", with a dash for an empty version or absent
 * build.
 */
#include "tarnwick/BuildInfo.h"

namespace tarnwick::BuildInfo {

std::string text() {
    constexpr std::string_view missing = "\u2014";
    const auto v = version().empty() ? missing : version();
    const auto b = build().value_or(missing);
    return std::string(v) + " (" + std::string(b) + ")";
}

} // namespace tarnwick::BuildInfo
