/*
 * Checks how the project a process belongs to is found. Describer::candidateDirectories picks
 * directories from a process's working directory, arguments and executable, and Describer::project
 * climbs from such directories, looking for marker files and repositories inside the home
 * directory. The file lookup is passed in as a function, so most cases run on a made-up set of
 * paths. The last test uses a real directory tree.
 */
#include "tarnwick/naming/Describer.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>

using namespace tarnwick;

namespace {

// The closure owns the set, so it stays valid after the caller's copy is gone. Paths are compared
// as exact text: a doubled slash would count as a missing file.
Describer::FileExists existing(std::set<std::string> paths) {
    return [paths = std::move(paths)](const std::string& p) { return paths.contains(p); };
}

// An empty cwd stands for a working directory that is not known, which differs from "/".
ProcessSnapshot process(std::optional<std::string> cwd, std::vector<std::string> arguments,
                        std::string executable = "/usr/bin/node") {
    ProcessSnapshot p;
    p.workingDirectory = std::move(cwd);
    p.arguments = std::move(arguments);
    p.executablePath = std::move(executable);
    return p;
}

} // namespace

TEST(DescriberProject, Detection) {
    using P = Describer::Project;
    const struct {
        const char* candidate;
        std::set<std::string> exists;
        std::optional<P> expected;
    } cases[] = {
        {"/Users/u/code/shop/web",
         {"/Users/u/code/shop/web/package.json", "/Users/u/code/shop/.git"},
         P{"shop \u203A web", "/Users/u/code/shop/web"}},
        {"/Users/u/code/api/src", {"/Users/u/code/api/.git"}, P{"api", "/Users/u/code/api"}},
        {"/Users/u/code/api",
         {"/Users/u/code/api/.git", "/Users/u/code/.git"},
         P{"api", "/Users/u/code/api"}},
        {"/Users/u", {"/Users/u/.git", "/Users/u/package.json"}, std::nullopt},
        {"/opt/app", {"/opt/app/package.json"}, std::nullopt},
        // Markers and repositories directly in home are ignored.
        {"/Users/u/code/site", {"/Users/u/package.json", "/Users/u/.git"}, std::nullopt},
        {"/Users/u/code/site",
         {"/Users/u/code/site/go.mod", "/Users/u/.git"},
         P{"site", "/Users/u/code/site"}},
        {"/Users/uv/code",
         {"/Users/uv/code/.git"},
         std::nullopt}, // a sibling of home, not inside it
    };
    for (const auto& c : cases)
        EXPECT_EQ(Describer::project({c.candidate}, "/Users/u", existing(c.exists)), c.expected)
            << c.candidate;

    // A home reached through a link: paths under its target count as inside it too.
    EXPECT_EQ(Describer::project({"/data/me/code/api"}, "/home/me",
                                 existing({"/data/me/code/api/.git"}), "/data/me"),
              (P{"api", "/data/me/code/api"}));
    EXPECT_EQ(Describer::project({"/data/me"}, "/home/me", existing({"/data/me/.git"}), "/data/me"),
              std::nullopt);

    // The first candidate that yields a project wins; a trailing slash on home changes nothing.
    EXPECT_EQ(Describer::project({"/opt/x", "/Users/u/a/b"}, "/Users/u/",
                                 existing({"/Users/u/a/Cargo.toml"})),
              (P{"a", "/Users/u/a"}));
}

TEST(DescriberProject, Candidates) {
    using V = std::vector<std::string>;
    // The order is the working directory, then the first absolute path argument's directory.
    // Repeats are kept: the web row has the same directory twice, and y.js adds nothing. The
    // executable's directory appears just in the caddy row, which has neither of the others. A
    // working directory of "/" is dropped, yet "/server.js" still yields "/".
    const struct {
        ProcessSnapshot process;
        V expected;
    } cases[] = {
        {process("/", {"node", "/Users/u/code/site/server.js"}), V{"/Users/u/code/site"}},
        {process("/Users/u/.npm/_npx/abc", {"npx", "serve"}), V{}},
        {process("/Users/u/web", {"node", "-r", "/Users/u/web/x.js", "/Users/u/other/y.js"}),
         V{"/Users/u/web", "/Users/u/web"}},
        {process(std::nullopt, {"caddy"}, "/usr/local/bin/caddy"), V{"/usr/local/bin"}},
        {process(std::nullopt, {"x"}, "relative/x"), V{}},
        {process(std::nullopt, {"node", "/server.js"}), V{"/"}},
        {process("/home/u/shop", {}), V{"/home/u/shop"}},
        // Nothing in an AppImage's mount, hidden like every mount of one: it hangs every probe
        // while the AppImage is stopped.
        {process("/Users/u/tmp/.mount_Tool9z/usr", {"AppRun", "/Users/u/tmp/.mount_Tool9z/x"},
                 "/Users/u/tmp/.mount_Tool9z/AppRun"),
         V{}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Describer::candidateDirectories(c.process), c.expected);
}

TEST(DescriberProject, RealFileSystem) {
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/tarnwick-home-XXXXXX";
    const std::string home = ::mkdtemp(pattern);
    const auto dir = home + "/repo/web";
    std::filesystem::create_directories(dir);
    std::filesystem::create_directories(home + "/repo/.git");
    { std::ofstream(dir + "/package.json") << "{}"; }
    // The folder src is not created: the search may start at a path that does not exist and still
    // climb to web.
    EXPECT_EQ(Describer::project({dir + "/src"}, home),
              (Describer::Project{"repo \u203A web", dir}));
    std::filesystem::remove_all(home);
}
