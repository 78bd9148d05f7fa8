#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarnwick {

// A remote machine as the user names it to ssh ("devbox", "me@build.example", a Host of
// ~/.ssh/config). Text reaches ssh as a destination only after this check, so it can never be
// read as an option.
struct SshDestination final {
    // Why text cannot be a destination (empty, a leading '-', whitespace or control
    // characters, too long); absent when it can.
    static std::optional<std::string> problem(std::string_view text);
};

} // namespace tarnwick
