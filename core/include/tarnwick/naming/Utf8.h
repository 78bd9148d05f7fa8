#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarnwick::Utf8 {

// Text read from the system: valid UTF-8 stays as it is, every invalid sequence becomes U+FFFD.
std::string repair(std::string_view bytes);

// Number of user-perceived characters (extended grapheme clusters).
std::size_t characterCount(std::string_view text);

// Whether the first character of text starts with a letter (Unicode general category L*).
bool startsWithLetter(std::string_view text);

// Whether every code point of text is a number (Unicode category N*) or a full stop.
bool isNumbersAndDots(std::string_view text);

// Simple per-code-point lowercase.
std::string lowercased(std::string_view text);

} // namespace tarnwick::Utf8
