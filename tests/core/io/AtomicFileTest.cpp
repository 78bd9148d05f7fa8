/*
 * Exercises file replacement by path and the building of Unix socket addresses. The file tests
 * work in a temporary directory: they call replace with contents or a writer callback, sometimes
 * with a sync callback and extra mode bits, then look at the disk again through the small helpers.
 * A success has to show the new contents under the right mode, and a failure has to leave the old
 * contents and no stray file. The last test checks the length limits of a socket path.
 */
#include "tarnwick/io/AtomicFile.h"

#include "support/TemporaryDirectory.h"
#include "tarnwick/io/UnixAddress.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarnwick;

namespace {

std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Directory iteration has no fixed order, so the names are sorted before they meet a literal list.
// Dot files are included, so a leftover temporary would show up.
std::vector<std::string> names(const std::string& directory) {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// A failed stat gives 0, which matches none of the modes expected below.
mode_t modeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

} // namespace

TEST(AtomicFile, ReplacesKeepingPermissionsAndMakesFolders) {
    TemporaryDirectory directory("tarnwick-atomic");
    const auto file = directory.path() + "/a/b/settings.json";
    ASSERT_TRUE(AtomicFile::replace(file, "one"));
    EXPECT_EQ(read(file), "one");
    EXPECT_EQ(modeOf(file), 0600u); // nobody else's business
    EXPECT_EQ(modeOf(directory.path() + "/a"), 0700u);

    ::chmod(file.c_str(), 0640);
    // The 0640 set by chmod plus S_IXUSR (0100) gives 0740, so the old file's mode is carried over
    // and does not fall back to 0600.
    ASSERT_TRUE(AtomicFile::replace(file, "two", {.sync = {}, .addedMode = S_IXUSR}));
    EXPECT_EQ(read(file), "two");
    EXPECT_EQ(modeOf(file), 0740u);
    EXPECT_EQ(names(directory.path() + "/a/b"), std::vector<std::string>{"settings.json"});
}

TEST(AtomicFile, FailureLeavesTheOldFileAndNoTemporary) {
    TemporaryDirectory directory("tarnwick-atomic");
    const auto file = directory.path() + "/entry.desktop";
    ASSERT_TRUE(AtomicFile::replace(file, "old"));

    // The writer fails half way, the flush fails, the target is a folder.
    const auto half = [](int fd) {
        // Two bytes are written before the failure is reported, so there is partial output to
        // discard.
        [[maybe_unused]] const auto written = ::write(fd, "ne", 2);
        return false;
    };
    EXPECT_FALSE(AtomicFile::replace(file, half));
    EXPECT_FALSE(
        AtomicFile::replace(file, "new", {.sync = [](int) { return false; }, .addedMode = 0}));
    EXPECT_EQ(read(file), "old");
    std::filesystem::create_directory(directory.path() + "/folder");
    EXPECT_FALSE(AtomicFile::replace(directory.path() + "/folder", "new"));
    // A file where a folder should be.
    EXPECT_FALSE(AtomicFile::replace(file + "/below", "new"));
    EXPECT_EQ(names(directory.path()), (std::vector<std::string>{"entry.desktop", "folder"}));
}

TEST(AtomicFile, TheRenameComesAfterTheDataIsFlushed) {
    TemporaryDirectory directory("tarnwick-atomic");
    const auto file = directory.path() + "/image";
    ASSERT_TRUE(AtomicFile::replace(file, "old"));
    std::vector<std::string> seen; // what the target held at each flush
    // Reads the target by path, not through the descriptor, to record what another reader would
    // see at that moment.
    const auto sync = [&](int) {
        seen.push_back(read(file));
        return true;
    };
    ASSERT_TRUE(AtomicFile::replace(file, "new", {.sync = sync, .addedMode = 0}));
    // The file first, while the old one is still in place; then the folder, after the rename.
    EXPECT_EQ(seen, (std::vector<std::string>{"old", "new"}));
}

TEST(UnixAddress, TakesOnlyPathsTheKernelKeepsWhole) {
    EXPECT_FALSE(unixAddress(""));
    // Leaves one byte for the closing zero. On Linux sun_path has 108 bytes, so 107 characters fit
    // and 108 do not.
    const std::string longest(sizeof(sockaddr_un::sun_path) - 1, 'x');
    const auto address = unixAddress(longest);
    ASSERT_TRUE(address);
    EXPECT_EQ(address->sun_family, AF_UNIX);
    EXPECT_EQ(std::string(address->sun_path), longest); // still ends in a zero
    EXPECT_FALSE(unixAddress(longest + "x"));
}
