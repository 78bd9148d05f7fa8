/*
 * Exercises an index of .desktop entries against real files: reading it, saving and loading it,
 * and judging whether it still matches the disk. The tests that touch files build their own
 * Applications tree, so damage done in one does not reach another. A snapshot is read first, then
 * either saved and loaded back or asked isCurrent with the directories and search path it came
 * from. The cache path test works on the process's environment instead.
 */
#include "tarnwick/naming/DesktopIndexSnapshot.h"

#include "support/TemporaryDirectory.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

using namespace tarnwick;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

void write(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << text;
}

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void replace(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Applications directories with entries of every kind of field, and a program on a search path.
struct Applications {
    // Members are initialised in this order: root needs temporary, and the two lists below need
    // root.
    TemporaryDirectory temporary{"tarnwick-apps"};
    const std::string root = temporary.path();
    const std::vector<std::string> directories{root + "/apps", root + "/missing"};
    const std::string searchPath = root + "/bin:relative";

    Applications() {
        write(root + "/bin/chatter", "#!/bin/sh\n");
        // ofstream makes a file without execute permission, so it is added here for TryExec and
        // Exec to name a real program.
        fs::permissions(root + "/bin/chatter", fs::perms::owner_all);
        write(root + "/apps/chatter.desktop",
              "[Desktop Entry]\nType=Application\nName=Chätter\nIcon=chatter\nTryExec=chatter\n"
              "Exec=chatter %U\nNoDisplay=true\n");
        write(root + "/apps/gone.desktop", "[Desktop Entry]\nName=Gone\nExec=gone\nHidden=true\n");
        write(root + "/apps/vendor/builder.desktop",
              "[Desktop Entry]\nName=Builder\nExec=/usr/bin/flatpak run org.example.Builder\n"
              "X-Flatpak=org.example.Builder\n");
    }
};

} // namespace

TEST(DesktopIndexSnapshot, SavedWholeAndNeverTrustedInPart) {
    Applications apps;
    const auto snapshot = DesktopIndexSnapshot::read(apps.directories, apps.searchPath);
    // The entries are chatter, gone and vendor/builder: NoDisplay and Hidden do not drop one, the
    // subdirectory is read too, and the missing directory adds nothing.
    ASSERT_EQ(snapshot.items.size(), 3u);
    ASSERT_EQ(snapshot.items[0].executables.size(), 1u); // chatter, resolved on the search path
    const auto file = apps.root + "/cache/tarnwick/desktop-index";
    ASSERT_TRUE(snapshot.save(file));
    EXPECT_EQ(DesktopIndexSnapshot::load(file), snapshot);

    const auto whole = contents(file);
    for (std::size_t size = 0; size < whole.size(); ++size) {
        replace(file, whole.substr(0, size));
        EXPECT_FALSE(DesktopIndexSnapshot::load(file)) << "cut to " << size << " bytes";
    }
    for (std::size_t at = 0; at < whole.size(); ++at) {
        auto changed = whole;
        // Flipping one bit changes the byte whatever its value and keeps the length: 'a' (0x61)
        // becomes 'A' (0x41). A check of the length alone would miss it.
        changed[at] = static_cast<char>(changed[at] ^ 0x20);
        replace(file, changed);
        EXPECT_FALSE(DesktopIndexSnapshot::load(file)) << "byte " << at << " changed";
    }
    replace(file, whole + "x");
    EXPECT_FALSE(DesktopIndexSnapshot::load(file));
    EXPECT_FALSE(DesktopIndexSnapshot::load(apps.root + "/cache/none"));
    EXPECT_FALSE(DesktopIndexSnapshot::load(apps.root + "/cache")); // a directory
}

TEST(DesktopIndexSnapshot, WritersAtOnceEachReplaceTheFileWhole) {
    Applications apps;
    auto first = DesktopIndexSnapshot::read(apps.directories, apps.searchPath);
    // The two differ in searchPath alone, so a load must equal one or the other, and a mixture
    // equals neither.
    auto second = first;
    second.searchPath = "/elsewhere";
    const auto file = apps.root + "/cache/tarnwick/desktop-index";
    ASSERT_TRUE(first.save(file));

    std::vector<std::thread> writers;
    std::atomic<int> torn{0};
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                (t % 2 ? first : second).save(file);
                const auto read = DesktopIndexSnapshot::load(file);
                // Another thread may have saved in between, so either snapshot is a right answer.
                // A load that gives nothing matches neither and is counted too.
                if (read != first && read != second) ++torn;
            }
        });
    for (auto& writer : writers)
        writer.join();
    EXPECT_EQ(torn, 0);
    // Only the index may remain after all the saves, so save must not leave a working file beside
    // it.
    EXPECT_EQ(std::distance(fs::directory_iterator(apps.root + "/cache/tarnwick"), {}), 1);

    // A cache that cannot be written is no error: the file's directory is a regular file here.
    EXPECT_FALSE(first.save(apps.root + "/bin/chatter/tarnwick/desktop-index"));
}

TEST(DesktopIndexSnapshot, CurrentUntilWhatItWasReadFromChanges) {
    Applications apps;
    // Setting isSettled by hand lets the loop below test real changes without waiting for the
    // clock in each round.
    const auto settledRead = [&] {
        auto snapshot = DesktopIndexSnapshot::read(apps.directories, apps.searchPath);
        // Read moments after the directories were written: not to be trusted yet.
        EXPECT_FALSE(snapshot.isCurrent(apps.directories, apps.searchPath));
        snapshot.isSettled = true;
        return snapshot;
    };
    // Changes pile up: new.desktop from the first round is still there in the second, which is why
    // each round takes a fresh snapshot.
    const struct {
        const char* change;
        std::function<void()> apply;
    } changes[] = {
        {"an entry added", [&] { write(apps.root + "/apps/new.desktop", "[Desktop Entry]\n"); }},
        {"an entry removed", [&] { fs::remove(apps.root + "/apps/gone.desktop"); }},
        {"an entry added to a subdirectory",
         [&] { write(apps.root + "/apps/vendor/more.desktop", "[Desktop Entry]\n"); }},
        {"a missing directory made", [&] { fs::create_directories(apps.root + "/missing"); }},
        {"a program installed on the search path", [&] { write(apps.root + "/bin/other", ""); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        const auto snapshot = settledRead();
        EXPECT_TRUE(snapshot.isCurrent(apps.directories, apps.searchPath));
        // Different inputs also make a snapshot stale, with the disk untouched: here a longer
        // search path, then a shorter directory list.
        EXPECT_FALSE(snapshot.isCurrent(apps.directories, apps.searchPath + ":/usr/bin"));
        EXPECT_FALSE(snapshot.isCurrent({apps.directories.front()}, apps.searchPath));
        c.apply();
        EXPECT_FALSE(snapshot.isCurrent(apps.directories, apps.searchPath));
    }

    // Once the file system's clock has moved on, a read is trusted as it is.
    std::this_thread::sleep_for(1100ms);
    EXPECT_TRUE(DesktopIndexSnapshot::read(apps.directories, apps.searchPath)
                    .isCurrent(apps.directories, apps.searchPath));
}

TEST(DesktopIndexSnapshot, CacheFollowsXdgCacheHome) {
    const char* old = std::getenv("XDG_CACHE_HOME");
    // Copied at once, because setenv may invalidate the text getenv returned. Afterwards old only
    // tells whether the variable was set.
    const std::string saved = old ? old : "";
    ::setenv("XDG_CACHE_HOME", "/var/cache/u", 1);
    EXPECT_EQ(DesktopIndexSnapshot::cachePath("/home/u"), "/var/cache/u/tarnwick/desktop-index");
    ::setenv("XDG_CACHE_HOME", "relative", 1);
    EXPECT_EQ(DesktopIndexSnapshot::cachePath("/home/u"), "/home/u/.cache/tarnwick/desktop-index");
    ::unsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(DesktopIndexSnapshot::cachePath("/home/u"), "/home/u/.cache/tarnwick/desktop-index");
    // If the variable was unset at the start, the unsetenv above has already put that back.
    if (old) ::setenv("XDG_CACHE_HOME", saved.c_str(), 1);
}
