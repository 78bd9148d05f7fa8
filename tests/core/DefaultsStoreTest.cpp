/*
 * Exercises a JSON key store, and the preferences loaded from it, against real files in a
 * temporary directory. The fixture writes and reads the file directly, so both directions are
 * checked apart from the store's own code. Several store objects on one path play successive runs
 * of the program: what one wrote, the next must find. The last test kills a writing process at
 * varying moments to show that a reader finds a whole file.
 */
#include "tarnwick/DefaultsStore.h"

#include "TemporaryDirectory.h"
#include "tarnwick/StoredPreferences.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace tarnwick;

namespace {

class DefaultsStoreTest : public ::testing::Test {
protected:
    void store(const std::string& text) const {
        std::filesystem::create_directories(directory + "/tarnwick");
        std::ofstream(path) << text;
    }
    std::string contents(const std::string& file) const {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TemporaryDirectory temporary{"tarnwick-config"};
    // Both paths are built from temporary, so it has to be declared before them.
    const std::string directory = temporary.path();
    const std::string path = directory + "/tarnwick/defaults.json";
};

} // namespace

TEST_F(DefaultsStoreTest, LoadsWithDefaultsAndFiltersPorts) {
    // The expected values are showCount, showAllApps, hidden ports and expanded rows; {} means
    // true, false and two empty lists. A port out of range is dropped alone and a repeated row
    // collapses, so 80, -1, 70000, 3000 leaves 80 and 3000, but an element of the wrong type
    // discards its whole list.
    const struct {
        const char* file;
        StoredPreferences expected;
    } cases[] = {
        {"", {}},
        {R"({"hiddenPorts": [80, -1, 70000, 3000], "showCount": false, "showAllApps": true,
             "expandedRows": ["a", "b", "a"]})",
         {false, true, {80, 3000}, {"a", "b"}}},
        {R"({"hiddenPorts": [0, 65535, 18446744073709551615]})", {true, false, {0, 65535}, {}}},
        {R"({"hiddenPorts": "80", "showCount": "no", "expandedRows": ["a", 1]})", {}},
        {R"({"hiddenPorts": [80, "3000"], "showAllApps": 1})", {}},
        {R"({"hiddenPorts": [80.5]})", {}},
        {R"([1, 2])", {}},
        {"not json", {}},
    };
    for (const auto& c : cases) {
        // Starting without the directory keeps cases apart and makes the empty string the case of
        // a missing file.
        std::filesystem::remove_all(directory + "/tarnwick");
        if (*c.file) store(c.file);
        EXPECT_EQ(StoredPreferences::load(DefaultsStore(path)), c.expected) << c.file;
    }
}

TEST_F(DefaultsStoreTest, WritesKeepOtherKeysAndCreateTheDirectory) {
    DefaultsStore defaults(path);
    EXPECT_TRUE(defaults.setIntegers("hiddenPorts", {3000, 8080}));
    EXPECT_TRUE(defaults.setBoolean("showCount", false));
    // A second store has to get the values from disk, not from the first one's memory.
    const DefaultsStore again(path);
    EXPECT_EQ(again.integers("hiddenPorts"), (std::vector<std::int64_t>{3000, 8080}));
    EXPECT_EQ(again.boolean("showCount"), false);
    EXPECT_EQ(std::filesystem::status(directory + "/tarnwick").permissions() &
                  std::filesystem::perms::group_all,
              std::filesystem::perms::none);

    // A value of the wrong type stays until its own key is written.
    store(R"({"showAllApps": "yes", "future": {"x": 1}})");
    DefaultsStore mixed(path);
    EXPECT_FALSE(mixed.boolean("showAllApps"));
    // Writing one key must carry over both the mistyped value and the nested key the program does
    // not know.
    mixed.setBoolean("showCount", true);
    EXPECT_EQ(nlohmann::json::parse(contents(path))["showAllApps"], "yes");
    EXPECT_EQ(nlohmann::json::parse(contents(path))["future"]["x"], 1);
    mixed.setBoolean("showAllApps", false);
    EXPECT_EQ(nlohmann::json::parse(contents(path))["showAllApps"], false);
}

TEST_F(DefaultsStoreTest, UnreadableFileIsMovedAsideOnce) {
    store("{ broken");
    DefaultsStore defaults(path);
    EXPECT_FALSE(defaults.boolean("showCount"));
    EXPECT_EQ(contents(path), "{ broken"); // reading never changes the file
    // The first write moves the broken file to .bad. The next one finds valid JSON and so must
    // leave that copy alone.
    defaults.setBoolean("showCount", false);
    EXPECT_EQ(contents(path + ".bad"), "{ broken");
    defaults.setBoolean("showCount", true);
    EXPECT_EQ(contents(path + ".bad"), "{ broken"); // not replaced by a later write
    EXPECT_EQ(DefaultsStore(path).boolean("showCount"), true);
}

TEST_F(DefaultsStoreTest, WriteFailureIsReportedAndTheValueKept) {
    // A plain file under the directory's name makes creating the directory fail even for root,
    // whom permission bits would not stop.
    std::ofstream(directory + "/tarnwick") << "a file where the directory should be";
    DefaultsStore defaults(path);
    EXPECT_FALSE(defaults.setBoolean("showCount", false));
    EXPECT_EQ(defaults.boolean("showCount"), false);
}

TEST_F(DefaultsStoreTest, KilledWriterNeverLeavesABrokenFile) {
    // The numbers 0 to 19999 take over 100 KB as text, so a write lasts long enough for a kill to
    // land inside it.
    std::vector<std::int64_t> ports(20000);
    for (std::size_t i = 0; i < ports.size(); ++i)
        ports[i] = static_cast<std::int64_t>(i);
    DefaultsStore(path).setIntegers("hiddenPorts", ports);
    // The writer runs for 2 ms in round 0 and 22.3 ms in round 29, which spreads the kills over
    // different points of a write.
    for (int round = 0; round < 30; ++round) {
        const pid_t writer = ::fork();
        if (writer == 0) {
            DefaultsStore defaults(path);
            // The child must never leave this loop, or it would go on running the parent's tests;
            // SIGKILL ends it.
            for (bool flag = false;; flag = !flag)
                defaults.setBoolean("showCount", flag);
        }
        ::usleep(static_cast<useconds_t>(2000 + round * 700));
        ::kill(writer, SIGKILL);
        ::waitpid(writer, nullptr, 0);
        const auto text = contents(path);
        const auto parsed = nlohmann::json::parse(text, nullptr, false);
        ASSERT_TRUE(parsed.is_object()) << "round " << round << ": " << text.substr(0, 80);
        EXPECT_EQ(parsed["hiddenPorts"].size(), ports.size());
    }
}
