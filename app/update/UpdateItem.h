#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarnwick {

// The latest release as the signed feed describes it.
struct UpdateItem {
    std::string version; // display version, dot-separated numbers
    std::string build;
    std::string notes;     // release notes, plain text
    std::string url;       // the download
    std::string signature; // Ed25519 signature of the download, base64

    // The feed's JSON object; absent when a member is missing, of the wrong type, or the
    // version is not a version.
    static std::optional<UpdateItem> parse(std::string_view json);

    bool operator==(const UpdateItem&) const = default;
};

} // namespace tarnwick
