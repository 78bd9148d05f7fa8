/*
 * Checks which destinations may be handed to ssh. SshDestination::problem returns no value for an
 * acceptable text and otherwise a reason, which the tests match by a fragment. The two tables meet
 * at the length limit: 255 bytes pass and 256 do not.
 */
#include "tarnwick/remote/SshDestination.h"

#include <gtest/gtest.h>

using tarnwick::SshDestination;

TEST(SshDestination, AcceptsWhatUsersGiveSsh) {
    for (const std::string& text :
         std::vector<std::string>{"devbox", "me@build.example", "me@10.0.0.7", "build-01.lan",
                                  "[::1]", "ssh://me@host:2222", "dév-box", std::string(255, 'a')})
        EXPECT_EQ(SshDestination::problem(text), std::nullopt) << text;
}

TEST(SshDestination, RefusesWhatSshCouldReadAsAnOptionOrThatCannotBeAHost) {
    // The text with a NUL is given its length, 7, as a string made from the bare literal would end
    // at "dev" and be accepted.
    const std::pair<std::string, std::string> cases[] = {
        {"", "empty"},
        {"-oProxyCommand=touch /tmp/x", "starts with '-'"},
        {"-oProxyCommand=touch", "starts with '-'"},
        {"-", "starts with '-'"},
        {"devbox -oProxyCommand=x", "whitespace (U+0020)"},
        {"devbox\t", "whitespace (U+0009)"},
        {"devbox\n-oProxyCommand=x", "whitespace (U+000A)"},
        {" devbox", "whitespace"},
        {"dev\u00a0box", "whitespace (U+00A0)"},
        {"dev\u2028box", "whitespace (U+2028)"},
        {std::string("dev\0box", 7), "control or formatting character (U+0000)"},
        {"dev\x1b[2Jbox", "control or formatting character (U+001B)"},
        {"dev\x7f", "control or formatting character (U+007F)"},
        {"dev\u0085box", "U+0085"},
        {"dev\u202ebox", "control or formatting character (U+202E)"},
        {"dev\xff", "not valid UTF-8"},
        {"dev\xc3", "not valid UTF-8"},
        {std::string(256, 'a'), "longer than 255 bytes"},
    };
    for (const auto& [text, reason] : cases) {
        const auto problem = SshDestination::problem(text);
        ASSERT_TRUE(problem.has_value()) << text;
        EXPECT_NE(problem->find(reason), std::string::npos) << *problem;
        // Some of these texts contain a newline themselves; it must not reach the message, which
        // has to stay on one line.
        EXPECT_EQ(problem->find('\n'), std::string::npos);
    }
}
