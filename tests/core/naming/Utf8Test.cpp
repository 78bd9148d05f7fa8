/*
 * Pins down how UTF-8 text is repaired, counted in characters as a reader sees them, classified
 * and lowercased, with cases at the edges of the valid ranges.
 */
#include "tarnwick/naming/Utf8.h"

#include <gtest/gtest.h>

using namespace tarnwick;

TEST(Utf8, RepairReplacesOnlyInvalidSequences) {
    // A bad sequence gives one U+FFFD per byte in these cases, so the three-byte surrogate becomes
    // three. The literal is split after \xFF because a hex escape takes in following hex digits,
    // and b is one.
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"a\xFF"
         "b",
         "a\uFFFD"
         "b"},
        {"\xC3", "\uFFFD"},                     // truncated sequence at the end
        {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"}, // a surrogate is not UTF-8
        {"\xC0\xAF", "\uFFFD\uFFFD"},           // overlong slash
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(Utf8::repair(in), out);
}

TEST(Utf8, CharacterCountsAndProperties) {
    EXPECT_EQ(Utf8::characterCount("abc"), 3u);
    EXPECT_EQ(Utf8::characterCount("a\r\nb\n\r"), 5u); // CR LF is one, LF CR two
    EXPECT_EQ(Utf8::characterCount("\r\n\xC3\xA9\r\n"), 3u);
    EXPECT_EQ(Utf8::characterCount("\xC3\xA9t\xC3\xA9"), 3u);
    EXPECT_EQ(Utf8::characterCount("e\xCC\x81"), 1u); // e + combining acute is one character
    EXPECT_TRUE(Utf8::startsWithLetter("\xC3\xA9t\xC3\xA9"));
    EXPECT_FALSE(Utf8::startsWithLetter("1abc"));
    EXPECT_FALSE(Utf8::startsWithLetter(""));
    EXPECT_TRUE(Utf8::isNumbersAndDots("3.12"));
    EXPECT_TRUE(Utf8::isNumbersAndDots("\xD9\xA1\xD9\xA2")); // Arabic-Indic 12
    EXPECT_FALSE(Utf8::isNumbersAndDots("3-config"));
    EXPECT_EQ(Utf8::lowercased("PyThOn"), "python");
    // The four signs sit just outside A-Z and a-z in ASCII, so a range one too wide would alter
    // them.
    EXPECT_EQ(Utf8::lowercased("\xC3\x89T\xC3\x89 @[`{"), "\xC3\xA9t\xC3\xA9 @[`{");
    EXPECT_FALSE(Utf8::startsWithLetter("@x"));
    EXPECT_FALSE(Utf8::startsWithLetter("[x"));
    // '/' and ':' are the ASCII neighbours of '0' and '9'.
    EXPECT_FALSE(Utf8::isNumbersAndDots("3/"));
    EXPECT_FALSE(Utf8::isNumbersAndDots("3:"));
}
