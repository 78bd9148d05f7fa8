/*
 * Checks how process details are read from /proc, first on a fixture tree with awkward contents,
 * then on real children. The fixture tests fix what happens to odd names, bad bytes, missing
 * fields and vanished processes. The live tests start a shell and a sleeping process, and poll for
 * a limited time until each has reached the expected state, because a new process passes through
 * others first. They then check identity, tree order, the end of life and a working directory that
 * was removed.
 */
#include "tarnwick/scan/ProcessReader.h"

#include "support/ChildProcess.h"
#include "support/TemporaryDirectory.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tarnwick;

namespace {
const ProcRoot& fixture() {
    static const ProcRoot root{TARNWICK_TEST_DATA "/proc"};
    return root;
}
} // namespace

TEST(ProcessReaderFixture, ReadsEveryField) {
    const auto p = ProcessReader::read(100, fixture());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->pid, 100);
    EXPECT_EQ(p->parentPID, 1);
    EXPECT_EQ(p->groupID, 100);
    EXPECT_EQ(p->uid, 1001u); // effective, not real
    // The stat file puts the name in parentheses, and this one contains both kinds itself.
    // Stopping at the first closing one would shift the fields after it, such as the parent and
    // the group.
    EXPECT_EQ(p->name, "my) (odd name");
    EXPECT_EQ(p->executablePath, "/usr/bin/python3.11"); // " (deleted)" removed
    EXPECT_EQ(p->arguments, (std::vector<std::string>{"python3", "-c", "", "print(1)"}));
    EXPECT_EQ(p->workingDirectory, "/home/u/code/shop/web");
    ASSERT_TRUE(p->startDate);
    const double ticks = static_cast<double>(fixture().clockTicks());
    // Start times count clock ticks from boot. At 100 ticks per second, 250 ticks are 2.5 seconds,
    // giving 1700000002.5; the divisor comes from the fixture root so the test does not assume
    // that rate.
    EXPECT_DOUBLE_EQ(secondsSinceEpoch(*p->startDate), 1700000000.0 + 250.0 / ticks);
}

TEST(ProcessReaderFixture, RepairsTextAndFallsBack) {
    const auto p = ProcessReader::read(200, fixture());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->name, "n\uFFFDde");
    // A title rewritten into one string arrives whole; the bad byte is replaced.
    ASSERT_EQ(p->arguments.size(), 1u);
    EXPECT_EQ(p->arguments[0], "next-server (v\uFFFD()");
    // A directory that cannot be read leaves only this field empty; the process itself is still
    // returned.
    EXPECT_FALSE(p->workingDirectory);

    const auto q = ProcessReader::read(300, fixture());
    ASSERT_TRUE(q);
    EXPECT_EQ(q->name, "caddy"); // empty comm: the executable's file name
    EXPECT_TRUE(q->arguments.empty());
    EXPECT_EQ(q->workingDirectory, "/home/u/sites/old"); // " (deleted)" removed
}

TEST(ProcessReaderFixture, VanishedOrBrokenProcessesAreAbsent) {
    for (const pid_t pid : {400, 500, 999, 0, -1})
        EXPECT_FALSE(ProcessReader::read(pid, fixture())) << pid;
    // The readers of a single field answer with an empty value for a missing process, where read
    // returns nothing at all.
    EXPECT_EQ(ProcessReader::executablePath(999, fixture()), "");
    EXPECT_TRUE(ProcessReader::arguments(999, fixture()).empty());
}

// A process comes after its descendants, so walking the list from the front reaches 200 and 300
// before 100. A process without children gives just itself.
TEST(ProcessReaderFixture, TreeListsChildrenBeforeParents) {
    EXPECT_EQ(ProcessReader::children(100, fixture()), (std::vector<pid_t>{200, 300}));
    EXPECT_EQ(ProcessReader::tree(100, fixture()), (std::vector<pid_t>{200, 300, 100}));
    EXPECT_EQ(ProcessReader::tree(300, fixture()), (std::vector<pid_t>{300}));
}

TEST(ProcessReader, SplitArgumentsKeepsBoundaries) {
    using V = std::vector<std::string>;
    // The lengths are spelled out because a string built from a plain literal would stop at the
    // first nul. Each nul ends one argument, so a single nul is one empty argument, while empty
    // text is none.
    const std::pair<std::string, V> cases[] = {
        {std::string("a\0b\0", 4), V{"a", "b"}},
        {std::string("a\0\0b\0", 5), V{"a", "", "b"}},
        {std::string("title without nul"), V{"title without nul"}},
        {std::string("\0", 1), V{""}},
        {"", V{}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ProcessReader::splitArguments(text), expected);
}

TEST(ProcessReaderLive, ReadsARealChildAndItsTree) {
    // The child writes one byte after moving into its own process group. Waiting for that byte
    // guarantees the group exists before it is checked and later killed as a whole.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setpgid(0, 0);
        ::write(ready[1], "x", 1);
        // An empty last argument must survive; the shell keeps a sleeping child.
        ::execl("/bin/sh", "sh", "-c", "sleep 30; exit 0", "", static_cast<char*>(nullptr));
        ::_exit(1);
    }
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    // Two members in the tree means the shell has forked, so its exec is complete: the kernel names
    // the process "sh" before its new arguments are set up.
    std::optional<ProcessSnapshot> p;
    // Waits at most 400 times 5 ms, about 2 seconds; if the shell never gets there, p stays empty
    // or keeps another name and the checks below fail.
    for (int i = 0; i < 400; ++i) {
        if (ProcessReader::tree(child).size() == 2) {
            p = ProcessReader::read(child);
            if (p && p->name == "sh") break;
        }
        ::usleep(5000);
    }
    ASSERT_TRUE(p);
    EXPECT_EQ(p->name, "sh");
    EXPECT_EQ(p->parentPID, ::getpid());
    EXPECT_EQ(ProcessReader::parent(child), ::getpid());
    EXPECT_EQ(p->groupID, child);
    EXPECT_EQ(p->uid, ::geteuid());
    EXPECT_EQ(p->arguments, (std::vector<std::string>{"sh", "-c", "sleep 30; exit 0", ""}));
    EXPECT_TRUE(p->executablePath.starts_with("/")) << p->executablePath;
    ASSERT_TRUE(p->startDate);
    const auto age =
        secondsSinceEpoch(std::chrono::system_clock::now()) - secondsSinceEpoch(*p->startDate);
    // The start date is put together from the boot time and clock ticks, so rounding may place it
    // slightly after the present; hence the small negative allowance.
    EXPECT_GT(age, -2.0);
    EXPECT_LT(age, 60.0);

    const auto tree = ProcessReader::tree(child);
    ASSERT_EQ(tree.size(), 2u);
    EXPECT_EQ(tree.back(), child);
    EXPECT_TRUE(ProcessReader::isAlive(child));

    ::kill(-child, SIGKILL);
    // Killed but not yet reaped: a zombie has stopped for every purpose of the user.
    for (int i = 0; i < 400 && ProcessReader::isAlive(child); ++i)
        ::usleep(5000);
    // The process still has its pid here because nobody has waited for it. The same check after
    // waitpid covers the pid being gone altogether.
    EXPECT_FALSE(ProcessReader::isAlive(child));
    ::waitpid(child, nullptr, 0);
    EXPECT_FALSE(ProcessReader::isAlive(child));
    EXPECT_FALSE(ProcessReader::isAlive(0));
    EXPECT_TRUE(ProcessReader::isAlive(1)); // another user's process still exists
}

TEST(ProcessReaderLive, RemovedWorkingDirectoryKeepsItsPath) {
    TemporaryDirectory temporary("tarnwick-cwd");
    const auto directory = temporary.path() + "/site";
    std::filesystem::create_directory(directory);
    ChildProcess sleeper({"sleep", "30"}, ChildProcess::Options::inDirectory(directory));
    std::optional<std::string> before;
    // An empty optional also differs from the path, so the loop goes on both while nothing can be
    // read and while the child still reports another directory.
    for (int i = 0; i < 400 && before != directory; ++i) {
        before = ProcessReader::workingDirectory(sleeper.pid());
        ::usleep(5000);
    }
    ASSERT_EQ(before, directory);
    std::filesystem::remove(directory);
    // Linux adds " (deleted)" to the link of a removed working directory; the reader has to return
    // the path as it was before.
    EXPECT_EQ(ProcessReader::workingDirectory(sleeper.pid()), directory);
}
