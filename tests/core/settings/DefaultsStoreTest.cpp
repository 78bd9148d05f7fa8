/*
 * Checks DefaultsStore against real files in a temporary directory, and StoredPreferences as the
 * typed view loaded from it. A typical test prepares defaults.json with plain stream writes, opens
 * a store, sets values, calls flush and then reads the file back without the store. Setters change
 * memory at once while the disk write comes later, so a new value can be expected in the file only
 * after a successful flush or the store's destruction. Writes must merge changed keys into
 * whatever the file holds by then. Child processes supply the states one process cannot produce
 * itself: missing read permission, dead writers and writers killed midway.
 */
#include "tarnwick/settings/DefaultsStore.h"

#include "support/TemporaryDirectory.h"
#include "tarnwick/settings/StoredPreferences.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace tarnwick;

namespace {

class DefaultsStoreTest : public ::testing::Test {
protected:
    // Bypasses DefaultsStore and truncates what was there, which is how the tests play a hand edit
    // or a damaged file. The unnamed stream closes at the end of its statement, so the text is
    // complete on disk when this returns.
    void store(const std::string& text) const {
        std::filesystem::create_directories(directory + "/tarnwick");
        std::ofstream(path) << text;
    }
    // A file that cannot be opened gives an empty string, not an error. Comparing with non-empty
    // text therefore also proves that the file exists.
    std::string contents(const std::string& file) const {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Members initialise in declaration order: directory needs temporary, and path needs
    // directory, so the three must stay in this sequence.
    TemporaryDirectory temporary{"tarnwick-config"};
    const std::string directory = temporary.path();
    const std::string path = directory + "/tarnwick/defaults.json";
};

// {"showCount": false, ...} made exactly size bytes long.
std::string settingsOfSize(std::size_t size) {
    // The opening text is 29 bytes and the closing quote and brace are 2, so a size of 100 gets 69
    // spaces. A size below 31 would wrap the unsigned subtraction into a huge count.
    std::string text = R"({"showCount": false, "pad": ")";
    text.append(size - text.size() - 2, ' ');
    return text + "\"}";
}

// {"showCount": false, "x": [[...]]} with depth levels of arrays and objects in all.
std::string settingsOfDepth(std::size_t depth) {
    // The outer object is one level, so depth 64 means 63 nested arrays. The depth must be at
    // least 2: with 1 there would be no value after "x" and the text would not be JSON.
    return R"({"showCount": false, "x": )" + std::string(depth - 1, '[') +
           std::string(depth - 1, ']') + "}";
}

} // namespace

TEST_F(DefaultsStoreTest, LoadsWithDefaultsAndFiltersPorts) {
    // Ports outside 0 to 65535 are dropped one at a time, so [80, -1, 70000, 3000] gives {80,
    // 3000}. One element that is not an integer voids the whole list instead, as with [80, "3000"]
    // or [80.5]. A setting of the wrong type falls back to its default without disturbing the
    // others.
    const struct {
        std::string file;
        StoredPreferences expected;
    } cases[] = {
        {"", {}},
        {R"({"hiddenPorts": [80, -1, 70000, 3000], "showCount": false, "showAllApps": true,
             "expandedRows": ["a", "b", "a"], "hasSeenWelcome": true})",
         {false, true, {80, 3000}, {"a", "b"}, true}},
        {R"({"hiddenPorts": [0, 65535, 18446744073709551615]})", {true, false, {0, 65535}, {}}},
        // Monochrome unless the coloured badge was chosen.
        {R"({"monochromeIcon": true})", {true, false, {}, {}, false, true}},
        {R"({"monochromeIcon": false})", {true, false, {}, {}, false, false}},
        {R"({"hiddenPorts": "80", "showCount": "no", "expandedRows": ["a", 1],
             "hasSeenWelcome": "yes"})",
         {}},
        {R"({"hiddenPorts": [80, "3000"], "showAllApps": 1})", {}},
        {R"({"hiddenPorts": [80.5]})", {}},
        // Titles: anything but a non-empty string is skipped on its own, the rest is kept.
        {R"({"hiddenTitles": ["Sync", "", 7, null, ["Chat"], {"a": "b"}, "sync", "Sync"],
             "showCount": false, "hiddenPorts": [22]})",
         {false, false, {22}, {}, false, true, {"Sync", "sync"}}},
        {R"({"hiddenTitles": "Sync"})", {}},
        {R"([1, 2])", {}},
        {"not json", {}},
        // As large and as deep as a settings file may be, and one byte or level more.
        {settingsOfSize(1 << 20), {false, false, {}, {}}},
        {settingsOfSize((1 << 20) + 1), {}},
        {settingsOfDepth(64), {false, false, {}, {}}},
        {settingsOfDepth(65), {}},
    };
    for (const auto& c : cases) {
        // Each case starts without the directory, so nothing from the case before can be loaded by
        // mistake.
        std::filesystem::remove_all(directory + "/tarnwick");
        // An empty text skips store, so that case loads with no file present and must give the
        // defaults.
        if (!c.file.empty()) store(c.file);
        // The callback swallows the store's messages, since only the loaded values matter here.
        EXPECT_EQ(StoredPreferences::load(DefaultsStore(path, [](const std::string&) {})),
                  c.expected)
            << c.file.substr(0, 80);
    }
}

TEST_F(DefaultsStoreTest, WritesKeepOtherKeysAndCreateTheDirectory) {
    DefaultsStore defaults(path);
    defaults.setIntegers("hiddenPorts", {3000, 8080});
    defaults.setBoolean("showCount", false);
    EXPECT_TRUE(defaults.flush());
    // A new store has only the file to go by, so these values prove that the flush reached the
    // disk, not just memory.
    const DefaultsStore again(path);
    EXPECT_EQ(again.integers("hiddenPorts"), (std::vector<std::int64_t>{3000, 8080}));
    EXPECT_EQ(again.boolean("showCount"), false);
    // The mask keeps the three group bits, and none may be set on the directory that the store
    // created.
    EXPECT_EQ(std::filesystem::status(directory + "/tarnwick").permissions() &
                  std::filesystem::perms::group_all,
              std::filesystem::perms::none);

    // A value of the wrong type stays until its own key is written.
    store(R"({"showAllApps": "yes", "future": {"x": 1}})");
    DefaultsStore mixed(path);
    // The getters return an optional, so this expects no value at all, not a stored false. The
    // string "yes" is not converted.
    EXPECT_FALSE(mixed.boolean("showAllApps"));
    mixed.setBoolean("showCount", true);
    EXPECT_TRUE(mixed.flush());
    // Writing showCount must carry over both the mistyped value and the unknown nested key. They
    // are read from the raw JSON because the typed getter would hide "yes".
    EXPECT_EQ(nlohmann::json::parse(contents(path))["showAllApps"], "yes");
    EXPECT_EQ(nlohmann::json::parse(contents(path))["future"]["x"], 1);
    mixed.setBoolean("showAllApps", false);
    EXPECT_TRUE(mixed.flush());
    EXPECT_EQ(nlohmann::json::parse(contents(path))["showAllApps"], false);
}

TEST_F(DefaultsStoreTest, AWriteReplacesOnlyItsOwnKey) {
    // Two stores on one file (the tray app and its updater, say), and a hand edit meanwhile.
    DefaultsStore first(path);
    // Both stores load before either writes. If a flush dumped the store's own memory, the second
    // would erase showCount, which it never saw.
    DefaultsStore second(path);
    first.setBoolean("showCount", false);
    EXPECT_TRUE(first.flush());
    second.setIntegers("hiddenPorts", {8080});
    EXPECT_TRUE(second.flush());
    auto edited = nlohmann::json::parse(contents(path));
    edited["byHand"] = "kept";
    // The first store has no write pending after its flush, so this direct overwrite cannot
    // collide with it.
    store(edited.dump());
    first.setBoolean("showAllApps", true);
    EXPECT_TRUE(first.flush());

    const auto stored = nlohmann::json::parse(contents(path));
    EXPECT_EQ(stored["showCount"], false);
    EXPECT_EQ(stored["hiddenPorts"], nlohmann::json({8080}));
    EXPECT_EQ(stored["showAllApps"], true);
    EXPECT_EQ(stored["byHand"], "kept");
    // What a store reads back is what it was told, not what others wrote since it loaded.
    EXPECT_FALSE(first.integers("hiddenPorts"));
    EXPECT_EQ(first.boolean("showAllApps"), true);
}

TEST_F(DefaultsStoreTest, ALinkedFileStaysALink) {
    const auto dotfiles = directory + "/dotfiles";
    std::filesystem::create_directories(dotfiles);
    std::filesystem::create_directories(directory + "/tarnwick");
    std::ofstream(dotfiles + "/defaults.json") << R"({"showCount": false})";
    // The mode is set explicitly, whatever the umask, so that the check at the end can tell
    // whether a write preserved it.
    std::filesystem::permissions(dotfiles + "/defaults.json", std::filesystem::perms(0644));
    // A relative target is resolved from the link's own directory, so ../dotfiles leads from
    // tarnwick to its sibling.
    std::filesystem::create_symlink("../dotfiles/defaults.json", path);

    DefaultsStore defaults(path);
    EXPECT_EQ(defaults.boolean("showCount"), false);
    defaults.setIntegers("hiddenPorts", {3000});
    EXPECT_TRUE(defaults.flush());
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    // Reads the target by its own name: had the write replaced the link, this file would still
    // hold only showCount.
    const auto stored = nlohmann::json::parse(contents(dotfiles + "/defaults.json"));
    EXPECT_EQ(stored["showCount"], false);
    EXPECT_EQ(stored["hiddenPorts"], nlohmann::json({3000}));
    EXPECT_EQ(std::filesystem::status(dotfiles + "/defaults.json").permissions(),
              std::filesystem::perms(0644));
}

TEST_F(DefaultsStoreTest, AFileThatCannotBeReadIsNeverWritten) {
    // Permissions do not stop root: the store runs as an ordinary user in a child process.
    std::filesystem::create_directories(directory + "/tarnwick");
    std::ofstream(path) << R"({"showCount": false, "hiddenPorts": [22]})";
    const pid_t child = ::fork();
    // The child leaves through _exit on each path, so it neither runs the fixture's cleanup on the
    // shared directory nor goes on into other tests. Its exit code names the failed step: 10
    // setup, 11 flush, 12 the value in memory, 13 the number of reports.
    if (child == 0) {
        if (::geteuid() == 0) {
            const uid_t nobody = 65534;
            // Ownership changes while the process is still root, and the group is dropped before
            // the user, because after setuid it would have the right to do neither.
            if (::chown(directory.c_str(), nobody, nobody) != 0 ||
                ::chown((directory + "/tarnwick").c_str(), nobody, nobody) != 0 ||
                ::chown(path.c_str(), nobody, nobody) != 0 || ::setgid(nobody) != 0 ||
                ::setuid(nobody) != 0)
                ::_exit(10);
        }
        ::chmod(path.c_str(), 0200); // writable, not readable
        // Declared outside the inner block so that it also counts anything reported while the
        // store is destroyed. Two setters and a flush must still add up to one report.
        int reports = 0;
        {
            DefaultsStore defaults(path, [&](const std::string&) { ++reports; });
            defaults.setBoolean("showCount", true);
            defaults.setIntegers("hiddenPorts", {});
            if (defaults.flush()) ::_exit(11); // nothing was written, and it says so
            if (defaults.boolean("showCount") != true) ::_exit(12); // kept in memory
        }
        ::chmod(path.c_str(), 0600);
        ::_exit(reports == 1 ? 0 : 13);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal has no exit code, so this is settled before the code is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(contents(path), R"({"showCount": false, "hiddenPorts": [22]})");
}

TEST_F(DefaultsStoreTest, WritesLeaveTheCallingThreadAndWaitTheirTurn) {
    DefaultsStore defaults(path);
    defaults.setBoolean("showCount", true);
    ASSERT_TRUE(defaults.flush());
    {
        // Another writer holds the file's directory.
        const int dir = ::open((directory + "/tarnwick").c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(dir, 0);
        // The lock belongs to this separate open of the directory, so it conflicts with a lock the
        // store takes on its own descriptor, even within one process.
        ASSERT_EQ(::flock(dir, LOCK_EX), 0);
        const auto started = std::chrono::steady_clock::now();
        for (int i = 0; i < 100; ++i)
            defaults.setBoolean("showCount", i % 2 == 0);
        // The limit covers all 100 calls together. A setter that waited for the lock would never
        // return, as this same thread holds it.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500));
        // The last round is i = 99, which is odd, so the final value is false.
        EXPECT_EQ(defaults.boolean("showCount"), false); // read back at once
        // Gives a write that ignored the lock time to land. The file must still hold the true
        // flushed before the lock was taken.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(nlohmann::json::parse(contents(path))["showCount"], true);
        ::close(dir);
    }
    // Has to come after the close above, which releases the lock the write is waiting for.
    EXPECT_TRUE(defaults.flush());
    EXPECT_EQ(nlohmann::json::parse(contents(path))["showCount"], false); // the latest value
}

TEST_F(DefaultsStoreTest, CorruptFilesAreKeptAsNumberedCopies) {
    store("{ broken");
    {
        DefaultsStore defaults(path);
        // Empty, not false: a file that does not parse yields no values.
        EXPECT_FALSE(defaults.boolean("showCount"));
        EXPECT_EQ(contents(path), "{ broken"); // reading never changes the file
        defaults.setBoolean("showCount", false);
        EXPECT_TRUE(defaults.flush());
        // The damaged text is set aside by the first write, not by loading.
        EXPECT_EQ(contents(path + ".bad"), "{ broken");
        defaults.setBoolean("showCount", true);
        EXPECT_TRUE(defaults.flush());
        EXPECT_EQ(contents(path + ".bad"), "{ broken"); // not replaced by a later write
        EXPECT_EQ(DefaultsStore(path).boolean("showCount"), true);
    }
    // Valid JSON, but an array at the top level counts as corrupt just like text that does not
    // parse.
    store("[\"broken again\"]");
    DefaultsStore again(path);
    again.setBoolean("showAllApps", true);
    EXPECT_TRUE(again.flush());
    EXPECT_EQ(contents(path + ".bad"), "{ broken");
    // The name .bad is already taken, so the second copy gets .bad.1 and the first stays as it
    // was.
    EXPECT_EQ(contents(path + ".bad.1"), "[\"broken again\"]");
    EXPECT_EQ(DefaultsStore(path).boolean("showAllApps"), true);
}

TEST_F(DefaultsStoreTest, TemporariesOfDeadWritersAreRemovedAtTheFirstWrite) {
    std::filesystem::create_directories(directory + "/tarnwick");
    // Once the child has exited and been waited for, its pid names no process, which makes it a
    // believable dead writer.
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const auto dead = path + ".tmp." + std::to_string(gone) + ".a1B2c3";
    // Same name pattern with this test's own pid, so its writer counts as running. Only the pid
    // part decides between this file and the dead one.
    const auto living = path + ".tmp." + std::to_string(::getpid()) + ".d4E5f6";
    const auto unrelated = path + ".backup";
    for (const auto& file : {dead, living, unrelated})
        std::ofstream(file) << "{";
    DefaultsStore defaults(path);
    EXPECT_TRUE(std::filesystem::exists(dead)); // reading changes nothing
    defaults.setBoolean("showCount", false);
    EXPECT_TRUE(defaults.flush());
    EXPECT_FALSE(std::filesystem::exists(dead));
    EXPECT_TRUE(std::filesystem::exists(living)); // its writer may be mid-write
    EXPECT_TRUE(std::filesystem::exists(unrelated));
}

TEST_F(DefaultsStoreTest, WriteFailureIsReportedAndTheValueKept) {
    // A regular file occupies the directory's name, so the directory cannot be created. Unlike a
    // permission, this stops root as well.
    std::ofstream(directory + "/tarnwick") << "a file where the directory should be";
    DefaultsStore defaults(path);
    defaults.setBoolean("showCount", false);
    EXPECT_FALSE(defaults.flush());
    EXPECT_EQ(defaults.boolean("showCount"), false);
}

TEST_F(DefaultsStoreTest, KilledWriterNeverLeavesABrokenFile) {
    // 20000 ports make the file long enough for a kill to have a real chance of landing in the
    // middle of a write.
    std::vector<std::int64_t> ports(20000);
    for (std::size_t i = 0; i < ports.size(); ++i)
        ports[i] = static_cast<std::int64_t>(i);
    {
        // There is no flush here: the end of the block must write what is pending, or the rounds
        // below would find no ports.
        DefaultsStore first(path);
        first.setIntegers("hiddenPorts", ports);
    }
    // The delay grows by 0.7 ms a round, from 2 ms to 22.3 ms, so the kills are spread over
    // different moments of the writer's work.
    for (int round = 0; round < 30; ++round) {
        const pid_t writer = ::fork();
        if (writer == 0) {
            DefaultsStore defaults(path);
            for (bool flag = false;; flag = !flag)
                defaults.setBoolean("showCount", flag);
        }
        ::usleep(static_cast<useconds_t>(2000 + round * 700));
        ::kill(writer, SIGKILL);
        ::waitpid(writer, nullptr, 0);
        const auto text = contents(path);
        // With exceptions off, broken text parses to a discarded value, which is not an object and
        // so fails the check below. The flag itself is not compared, since either value may have
        // been written last.
        const auto parsed = nlohmann::json::parse(text, nullptr, false);
        ASSERT_TRUE(parsed.is_object()) << "round " << round << ": " << text.substr(0, 80);
        EXPECT_EQ(parsed["hiddenPorts"].size(), ports.size());
    }
}

TEST_F(DefaultsStoreTest, HostileFilesNeitherBlockNorCrash) {
    // This comes to 200025 bytes, well below 1 MiB, so it is the depth that is tested and not the
    // size limit.
    const auto deep = settingsOfDepth(100000);
    const auto large = settingsOfSize(2 << 20);
    const struct {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* says; // the one message; none: taken for corrupt, kept and replaced
    } cases[] = {
        {"nested 100 000 levels", [&](const std::string& p) { std::ofstream(p) << deep; }, nullptr},
        {"2 MiB", [&](const std::string& p) { std::ofstream(p) << large; }, "larger than 1 MiB"},
        {"a FIFO", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); }, "not a regular file"},
        {"a link to /dev/zero",
         [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); },
         "not a regular file"},
        {"a socket",
         [](const std::string& p) {
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             // Copies at most one byte less than the array holds. The array was zeroed above, so
             // the path stays terminated. Closing the descriptor later leaves the socket's file in
             // place.
             p.copy(address.sun_path, sizeof address.sun_path - 1);
             ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
             ::close(fd);
         },
         "not a regular file"},
        {"a directory", [](const std::string& p) { std::filesystem::create_directory(p); },
         "not a regular file"},
    };
    // Looks at the entry itself without following a link, and reads contents only from a regular
    // file. Opening the FIFO or reading /dev/zero here would hang the test.
    const auto snapshot = [&] {
        const auto status = std::filesystem::symlink_status(path);
        return std::pair{status.type(), status.type() == std::filesystem::file_type::regular
                                            ? contents(path)
                                            : std::string()};
    };
    for (const auto& c : cases) {
        // There when the store loads, or put there after it loaded and before it writes.
        for (const bool atLoad : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (atLoad ? ", at load" : ", after load"));
            std::filesystem::remove_all(directory + "/tarnwick");
            std::filesystem::create_directories(directory + "/tarnwick");
            if (atLoad)
                c.make(path);
            else
                store(R"({"showCount": false})");
            std::vector<std::string> messages;
            const auto started = std::chrono::steady_clock::now();
            {
                DefaultsStore defaults(path, [&](const std::string& m) { messages.push_back(m); });
                EXPECT_EQ(defaults.boolean("showCount"),
                          atLoad ? std::nullopt : std::optional(false));
                // The store has already loaded a good file, so only its write can meet the
                // replacement. It must check the path again and not rely on what it found at load.
                if (!atLoad) {
                    std::filesystem::remove(path);
                    c.make(path);
                }
                const auto before = snapshot();
                defaults.setBoolean("showAllApps", true);
                // Only the deeply nested file may be replaced, as it is the one case without a
                // message. The others must make flush fail while the value stays in memory.
                EXPECT_EQ(defaults.flush(), c.says == nullptr);
                EXPECT_EQ(defaults.boolean("showAllApps"), true);
                if (c.says != nullptr) {
                    EXPECT_EQ(snapshot(), before); // never written over
                }
            }
            // Measured after the block, so loading, flushing and destroying the store all count
            // towards the two seconds.
            EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
            if (c.says != nullptr) {
                // With the file bad from the start, both loading and writing run into it, yet just
                // one message may come out.
                ASSERT_EQ(messages.size(), 1u);
                EXPECT_NE(messages[0].find(c.says), std::string::npos) << messages[0];
            } else {
                EXPECT_TRUE(messages.empty());
                EXPECT_EQ(contents(path + ".bad"), deep);
                EXPECT_EQ(nlohmann::json::parse(contents(path))["showAllApps"], true);
            }
        }
    }
}
