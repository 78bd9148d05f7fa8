/*
 * Repairs, counts, classifies and lowercases UTF-8 text, with utf8proc for what lies beyond ASCII.
 * The functions walk the text by byte offset, and next() decodes one codepoint and tells how far
 * to advance. Invalid input is handled in two ways: repair, characterCount and lowercased take one
 * bad byte as U+FFFD and go on, while startsWithLetter and isNumbersAndDots answer false.
 */
#include "tarnwick/naming/Utf8.h"

#include <algorithm>
#include <utf8proc.h>

namespace tarnwick::Utf8 {

namespace {

struct Step {
    utf8proc_int32_t codepoint;
    utf8proc_ssize_t length; // bytes consumed; negative when the sequence is invalid
};

// ASCII, nearly all the text there is, never reaches utf8proc: its tables are large, and a
// program that touched them keeps them resident.
Step next(std::string_view text, std::size_t at) {
    // The offset must lie inside the text; callers check that before each call.
    if (static_cast<unsigned char>(text[at]) < 0x80) return {text[at], 1};
    utf8proc_int32_t cp = 0;
    const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(text.data() + at);
    // Passing the bytes that are left makes a sequence cut off at the end of the text invalid
    // instead of reading past it.
    const auto n = utf8proc_iterate(p, static_cast<utf8proc_ssize_t>(text.size() - at), &cp);
    return {cp, n};
}

bool isLetter(utf8proc_int32_t cp) {
    if (cp < 0x80) return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
    // Letters of every kind count, also those without case, but combining marks do not.
    switch (utf8proc_category(cp)) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
        return true;
    default:
        return false;
    }
}

bool isNumber(utf8proc_int32_t cp) {
    if (cp < 0x80) return cp >= '0' && cp <= '9';
    // Besides decimal digits this takes in letter-like numbers such as Ⅻ and others such as ½.
    switch (utf8proc_category(cp)) {
    case UTF8PROC_CATEGORY_ND:
    case UTF8PROC_CATEGORY_NL:
    case UTF8PROC_CATEGORY_NO:
        return true;
    default:
        return false;
    }
}

} // namespace

std::string repair(std::string_view bytes) {
    std::size_t at = 0;
    // Fast path: most text is plain ASCII or valid UTF-8 and is returned as one copy.
    while (at < bytes.size()) {
        if (static_cast<unsigned char>(bytes[at]) < 0x80) {
            ++at;
            continue;
        }
        const auto step = next(bytes, at);
        if (step.length <= 0) break;
        at += static_cast<std::size_t>(step.length);
    }
    if (at >= bytes.size()) return std::string(bytes);

    // The bytes before the first invalid one are known to be valid and are copied whole; the loop
    // goes on from there.
    std::string out(bytes.substr(0, at));
    // A replacement turns one byte into three, so the 8 spare bytes cover four of them before the
    // string has to grow.
    out.reserve(bytes.size() + 8);
    while (at < bytes.size()) {
        if (static_cast<unsigned char>(bytes[at]) < 0x80) {
            out.push_back(bytes[at++]);
            continue;
        }
        const auto step = next(bytes, at);
        if (step.length <= 0) {
            out += "\xEF\xBF\xBD";
            // Just one byte is skipped, so valid text right after it is kept: C3 followed by "A"
            // becomes U+FFFD and "A".
            ++at;
        } else {
            out.append(bytes.substr(at, static_cast<std::size_t>(step.length)));
            at += static_cast<std::size_t>(step.length);
        }
    }
    return out;
}

std::size_t characterCount(std::string_view text) {
    // ASCII breaks between every two characters but a CR and its LF.
    if (std::all_of(text.begin(), text.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::size_t pairs = 0;
        for (std::size_t at = text.find("\r\n"); at != std::string_view::npos;
             at = text.find("\r\n", at + 2))
            ++pairs;
        // "a\r\nb" has four bytes and one pair, so it counts as three characters.
        return text.size() - pairs;
    }
    std::size_t count = 0;
    utf8proc_int32_t previous = -1;
    // utf8proc keeps what it knows of the current cluster here between calls, so the state must
    // last for the whole walk; joined emoji and flags depend on it.
    utf8proc_int32_t state = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        auto step = next(text, at);
        if (step.length <= 0) step = {0xFFFD, 1};
        // The first codepoint opens a character, later ones only where a break falls: "e" followed
        // by a combining acute accent counts once.
        if (previous < 0 || utf8proc_grapheme_break_stateful(previous, step.codepoint, &state))
            ++count;
        previous = step.codepoint;
        at += static_cast<std::size_t>(step.length);
    }
    return count;
}

bool startsWithLetter(std::string_view text) {
    if (text.empty()) return false;
    const auto step = next(text, 0);
    return step.length > 0 && isLetter(step.codepoint);
}

bool isNumbersAndDots(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const auto step = next(text, at);
        if (step.length <= 0) return false;
        if (step.codepoint != '.' && !isNumber(step.codepoint)) return false;
        at += static_cast<std::size_t>(step.length);
    }
    // Empty text also ends up here and gives true.
    return true;
}

std::string lowercased(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        auto step = next(text, at);
        if (step.length <= 0) step = {0xFFFD, 1};
        if (step.codepoint < 0x80) {
            const auto c = static_cast<char>(step.codepoint);
            out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
            ++at;
            continue;
        }
        utf8proc_uint8_t buffer[4];
        // Codepoints map one to one, but the encoded length may differ from the source's. The
        // output grows by n while the input advances by step.length, so offsets into one do not
        // fit the other.
        const auto n = utf8proc_encode_char(utf8proc_tolower(step.codepoint), buffer);
        out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
        at += static_cast<std::size_t>(step.length);
    }
    return out;
}

} // namespace tarnwick::Utf8
