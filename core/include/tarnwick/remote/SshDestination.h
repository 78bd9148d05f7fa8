#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick {

// A remote machine as the user names it to ssh ("devbox", "me@build.example", a Host of
// ~/.ssh/config). Text reaches ssh as a destination only after this check, so it can never be
// read as an option.
struct SshDestination final {
    static constexpr std::size_t maximumLength = 255;

    enum class Reason { Empty, TooLong, LeadingDash, NotUtf8, Whitespace, ControlCharacter };
    struct Refusal {
        Reason reason;
        std::string character; // the offending character as "U+0020", where there is one
        bool operator==(const Refusal&) const = default;
    };

    // Why text cannot be a destination; absent when it can.
    static std::optional<Refusal> refusal(std::string_view text);
    // The same as one line in English (the command line's).
    static std::optional<std::string> problem(std::string_view text);
};

} // namespace tarnwick
