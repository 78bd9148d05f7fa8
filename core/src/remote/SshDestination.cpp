/*
 * Checks text meant as an ssh destination. Tests on the whole text (empty, length, leading dash)
 * come first, then each code point is decoded and classified, and the first fault found ends the
 * check. The worded form is built on the same verdict, so the two cannot disagree about what is
 * accepted; no value means the text passed.
 */
#include "tarnwick/remote/SshDestination.h"

#include <cstdio>
#include <utf8proc.h>

namespace tarnwick {

namespace {

// At least four hex digits: a tab gives "U+0009". The longest code point, "U+10FFFF", fits the
// buffer with its terminator.
std::string codePointText(utf8proc_int32_t c) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

} // namespace

std::optional<SshDestination::Refusal> SshDestination::refusal(std::string_view text) {
    if (text.empty()) return Refusal{Reason::Empty, {}};
    // Longer than any host name (253) with a user name before it is not something a user types.
    if (text.size() > maximumLength) return Refusal{Reason::TooLong, {}};
    // ssh would read it as an option (-oProxyCommand=... runs a command).
    if (text.front() == '-') return Refusal{Reason::LeadingDash, {}};
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    for (std::size_t at = 0; at < text.size();) {
        utf8proc_int32_t c = 0;
        const auto length =
            utf8proc_iterate(bytes + at, static_cast<utf8proc_ssize_t>(text.size() - at), &c);
        // Zero or a negative length means no valid sequence starts here; stopping also keeps the
        // step below positive, so the loop ends.
        if (length <= 0) return Refusal{Reason::NotUtf8, {}};
        at += static_cast<std::size_t>(length);
        const auto category = utf8proc_category(c);
        // Tab and line breaks are also category CC, so this test must precede the next one for
        // them to be reported as whitespace.
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' ||
            category == UTF8PROC_CATEGORY_ZS || category == UTF8PROC_CATEGORY_ZL ||
            category == UTF8PROC_CATEGORY_ZP)
            return Refusal{Reason::Whitespace, codePointText(c)};
        if (category == UTF8PROC_CATEGORY_CC || category == UTF8PROC_CATEGORY_CF)
            return Refusal{Reason::ControlCharacter, codePointText(c)};
    }
    return std::nullopt;
}

std::optional<std::string> SshDestination::problem(std::string_view text) {
    const auto found = refusal(text);
    if (!found) return std::nullopt;
    switch (found->reason) {
    case Reason::Empty:
        return "the remote machine's name is empty";
    case Reason::TooLong:
        return "the remote machine's name is longer than " + std::to_string(maximumLength) +
               " bytes";
    case Reason::LeadingDash:
        return "the remote machine's name starts with '-'";
    case Reason::NotUtf8:
        return "the remote machine's name is not valid UTF-8";
    case Reason::Whitespace:
        return "the remote machine's name holds whitespace (" + found->character + ")";
    case Reason::ControlCharacter:
        return "the remote machine's name holds a control or formatting character (" +
               found->character + ")";
    }
    return std::nullopt;
}

} // namespace tarnwick
