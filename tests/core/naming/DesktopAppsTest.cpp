// Desktop applications: their entries, the index of installed entries, and how a process is
// found to belong to one (entries, snaps, flatpaks, AppImages, /opt trees).
#include "support/TemporaryDirectory.h"
#include "tarnwick/naming/DesktopIndex.h"
#include "tarnwick/scan/ServerScanner.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace tarnwick;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Fills the fields directly, without parsing. The path follows from the id, so two entries with
// the same id also share a path, and the tests tell them apart by name.
DesktopEntry entry(std::string id, std::string name, std::string program, std::string icon = {}) {
    DesktopEntry e;
    e.id = id;
    e.path = "/usr/share/applications/" + id + ".desktop";
    e.name = std::move(name);
    e.program = std::move(program);
    e.icon = std::move(icon);
    return e;
}

// The executables are the resolved paths of the entry's program. Giving them by hand lets the
// lookup tests run without such files on disk.
DesktopIndex::Item item(DesktopEntry e, std::vector<std::string> executables = {}) {
    return {std::move(e), std::move(executables)};
}

// The kind expected for an entry carries its name, path and icon, so a match on the wrong entry
// shows up in the comparison.
ServerKind appFrom(const DesktopEntry& e, bool isDevTool = false) {
    return ServerKind::app(e.name, e.path, isDevTool, e.icon);
}

// The unnamed stream is closed at the end of its statement, so the text is in the file before the
// caller goes on to load it.
void write(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << text;
}

// Sets an environment variable for one test and puts the old value back afterwards.
class ScopedVariable final {
public:
    // The old value is copied into a string because a later setenv may invalidate the pointer that
    // getenv returned.
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    // A variable that was not set is removed again. Setting it to an empty string instead would
    // leave a different environment for the tests that follow.
    ~ScopedVariable() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // Two copies would both restore the variable, the second perhaps long after another test had
    // set it.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Just the pointer is kept, so the name must outlive the object. The tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

} // namespace

TEST(DesktopEntry, ParsesTheMainGroup) {
    // The text mixes what a parser has to put up with: a comment, CRLF line ends, blanks around
    // the equals sign and the escape \s for a space. The German name must not replace the plain
    // one, and the keys of the later action group must not overwrite those of the main group.
    const auto parsed = DesktopEntry::parse("# comment\r\n"
                                            "[Desktop Entry]\r\n"
                                            "Type=Application\r\n"
                                            "Name = Chat\\sRoom\r\n"
                                            "Name[de]=Plauderraum\r\n"
                                            "Icon=chat-room\r\n"
                                            "TryExec=/opt/chat/chat\r\n"
                                            "Exec=\"/opt/chat/chat room\" --open %U\r\n"
                                            "NoDisplay=true\r\n"
                                            "X-Flatpak=org.example.Chat\r\n"
                                            "[Desktop Action New]\r\n"
                                            "Name=New Window\r\n"
                                            "Exec=/usr/bin/other\r\n",
                                            "chat", "/a/chat.desktop");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->id, "chat");
    EXPECT_EQ(parsed->path, "/a/chat.desktop");
    EXPECT_EQ(parsed->name, "Chat Room");
    EXPECT_EQ(parsed->icon, "chat-room");
    EXPECT_EQ(parsed->tryExec, "/opt/chat/chat");
    // The quotes keep the space inside the program's path, while the option and the %U placeholder
    // after it are dropped.
    EXPECT_EQ(parsed->program, "/opt/chat/chat room");
    EXPECT_EQ(parsed->flatpak, "org.example.Chat");
    EXPECT_TRUE(parsed->noDisplay);
    EXPECT_FALSE(parsed->isHidden);
}

TEST(DesktopEntry, ProgramsAndRejections) {
    // A leading env is passed over together with its options and assignments. In "/usr/bin/env -u
    // X A=b tool", X is the value of -u and A=b an assignment, which leaves "tool". Escaped quotes
    // inside a quoted path become plain quotes, and a blank line gives an empty program.
    const std::pair<const char*, const char*> programs[] = {
        {"code --new-window %F", "code"},
        {"env BAMF_DESKTOP_FILE_HINT=/x.desktop /snap/bin/chatter %U", "/snap/bin/chatter"},
        {"/usr/bin/env -u X A=b tool", "tool"},
        {R"("/opt/My \"App\"/run" %u)", "/opt/My \"App\"/run"},
        {"   ", ""},
        {"", ""},
    };
    for (const auto& [exec, program] : programs)
        EXPECT_EQ(DesktopEntry::programOf(exec), program) << exec;

    // The first text fails because it describes a link and not an application. The fourth has a
    // name and a program but no group header, so its keys belong to nothing.
    const char* rejected[] = {
        "[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.org\n",
        "[Desktop Entry]\nType=Application\nExec=tool\n",       // no name
        "[Other Group]\nType=Application\nName=X\nExec=tool\n", // no main group
        "Name=X\nExec=tool\n",
        "",
    };
    for (const auto* text : rejected)
        EXPECT_FALSE(DesktopEntry::parse(text, "x", "/x.desktop")) << text;

    // A hidden entry is accepted without a name or program, since its purpose is to suppress
    // another entry with the same id. The index test below relies on this with "gone".
    const auto hidden = DesktopEntry::parse("[Desktop Entry]\nHidden=true\n", "x", "/x.desktop");
    ASSERT_TRUE(hidden);
    EXPECT_TRUE(hidden->isHidden);
}

TEST(DesktopIndex, LookupsAndPrecedence) {
    // Steam and the game share one executable, and the game is listed first. Order alone would
    // pick the game, so the result depends on the id "steam" matching the program's file name.
    auto steam = entry("steam", "Steam", "/usr/games/steam");
    auto game = entry("game-42", "Some Game", "steam");
    // Also listed ahead of the entry it competes with. Neither id equals the program name "code",
    // which leaves noDisplay to decide between them.
    auto handler = entry("code-url-handler", "Code URL Handler", "code");
    handler.noDisplay = true;
    auto code = entry("com.visualstudio.code", "Visual Studio Code", "/usr/bin/code", "vscode");
    auto userSlack = entry("slack", "Slack (mine)", "/usr/bin/slack");
    auto slack = entry("slack", "Slack", "/usr/bin/slack");
    // Has no name or program, just the id that it blocks for the later system entry.
    auto gone = entry("gone", "", "");
    gone.isHidden = true;
    auto goneSystem = entry("gone", "Gone", "/usr/bin/gone");
    auto idle = entry("idle", "IDLE", "python3");
    auto chatter =
        entry("chatter_chatter", "Chatter", "/snap/bin/chatter", "/snap/chatter/42/i.png");
    // Belongs to the same snap as the entry above and comes before it in the index, so bySnap has
    // to prefer the one named like the snap instead of the first it meets.
    auto chatterTool = entry("chatter_tool", "Chatter Tool", "/snap/bin/chatter.tool");
    auto builder =
        entry("org.example.Builder", "Builder", "/usr/bin/flatpak", "org.example.Builder");
    // The executable of such an entry is the flatpak launcher, shared by all flatpaks, so the
    // application id is what the lookup needs.
    builder.flatpak = "org.example.Builder";
    auto chrome = entry("google-chrome", "Google Chrome", "/usr/bin/google-chrome-stable");

    // The order stands for the order of directories: an earlier item takes precedence over a later
    // one with the same id.
    const DesktopIndex index({
        item(game, {"/usr/games/steam"}),
        item(steam, {"/usr/games/steam"}),
        item(handler, {"/usr/share/code/bin/code"}),
        item(code, {"/usr/share/code/bin/code"}),
        item(userSlack, {"/usr/lib/slack/slack"}),
        item(slack, {"/usr/lib/slack/slack"}),
        item(gone),
        item(goneSystem, {"/usr/bin/gone"}),
        item(idle, {"/usr/bin/python3.11"}),
        item(chatterTool, {"/usr/bin/snap"}),
        item(chatter, {"/usr/bin/snap"}),
        item(builder, {"/usr/bin/flatpak"}),
        item(chrome, {"/opt/google/chrome/google-chrome"}),
        item(entry("tools", "Tools", "/home/u/.local/bin/tools"), {"/home/u/.local/bin/tools"}),
    });

    // The entry named after the program stands for it, then one shown in menus.
    EXPECT_EQ(index.byExecutable("/usr/games/steam")->name, "Steam");
    EXPECT_EQ(index.byExecutable("/usr/share/code/bin/code")->name, "Visual Studio Code");
    // An earlier directory's entry hides the same id later on; a hidden one hides it too.
    EXPECT_EQ(index.byExecutable("/usr/lib/slack/slack")->name, "Slack (mine)");
    EXPECT_EQ(index.byExecutable("/usr/bin/gone"), nullptr);
    // Interpreters and launchers say nothing about which program a process is.
    EXPECT_EQ(index.byExecutable("/usr/bin/python3.11"), nullptr);
    EXPECT_EQ(index.byExecutable("/usr/bin/snap"), nullptr);
    EXPECT_EQ(index.byExecutable("/usr/bin/flatpak"), nullptr);

    EXPECT_EQ(index.bySnap("chatter")->name, "Chatter");
    // The part after the snap's name, as in "chatter.tool", is a command and not a snap.
    EXPECT_EQ(index.bySnap("tool"), nullptr);
    EXPECT_EQ(index.byFlatpak("org.example.Builder")->name, "Builder");

    // Install trees: the program's own directory, above a "bin" directory; never a shared one.
    EXPECT_EQ(index.containing("/usr/share/code/code")->name, "Visual Studio Code");
    // Slack's program lies directly in /usr/lib/slack, so that folder is its tree and a helper
    // deeper down belongs to it.
    EXPECT_EQ(index.containing("/usr/lib/slack/resources/helper")->name, "Slack (mine)");
    EXPECT_EQ(index.containing("/opt/google/chrome/chrome")->name, "Google Chrome");
    // Many programs share /usr/bin, so an entry whose program is there does not own its
    // neighbours.
    EXPECT_EQ(index.containing("/usr/bin/node"), nullptr);
    EXPECT_EQ(index.containing("/usr/games/other"), nullptr);
    // Stepping above "bin" from /home/u/.local/bin/tools would reach /home/u/.local, and the Tools
    // entry would then claim unrelated programs installed there.
    EXPECT_EQ(index.containing("/home/u/.local/share/fnm/node"), nullptr);
    // The opposite question to containing: given a folder, find an entry whose program lies below
    // it. Here that is /opt/google/chrome/google-chrome.
    EXPECT_EQ(index.pointingInto("/opt/google")->name, "Google Chrome");
    EXPECT_EQ(index.pointingInto("/opt/other"), nullptr);

    EXPECT_EQ(DesktopIndex::none().entries().size(), 0u);
}

TEST(DesktopIndex, LoadsEntriesResolvingProgramsThroughPathAndLinks) {
    TemporaryDirectory temporary("tarnwick-apps");
    const auto root = temporary.path();
    // The real program, a link to it in a PATH directory, and entries naming it both ways.
    fs::create_directories(root + "/opt/chatter");
    // A real binary is copied because the copy keeps its execute permission, which a text file
    // made by write would lack.
    fs::copy_file("/bin/true", root + "/opt/chatter/chatter-bin");
    fs::create_directories(root + "/bin");
    fs::create_symlink(root + "/opt/chatter/chatter-bin", root + "/bin/chatter");
    write(root + "/user/applications/chatter.desktop",
          "[Desktop Entry]\nType=Application\nName=Chatter\nIcon=chatter\nExec=chatter %U\n");
    // Has the same id as the user's entry but comes from a later directory, so it must vanish from
    // the result.
    write(root + "/system/applications/chatter.desktop",
          "[Desktop Entry]\nType=Application\nName=Chatter (system)\nExec=chatter\n");
    // The id is built from the path below the applications folder, so vendor/tool.desktop becomes
    // "vendor-tool". Its TryExec leads through the link to the same binary as the first entry,
    // which makes it a rival in the lookup by executable.
    write(root + "/system/applications/vendor/tool.desktop",
          "[Desktop Entry]\nType=Application\nName=Tool\nTryExec=" + root +
              "/bin/chatter\nExec=sh -c tool\n");
    // The program is not on the path, yet the entry is kept in the index, as the list of ids below
    // shows.
    write(root + "/system/applications/missing.desktop",
          "[Desktop Entry]\nType=Application\nName=Missing\nExec=no-such-program-here\n");
    write(root + "/system/applications/notes.txt", "not an entry");
    ::mkfifo((root + "/system/applications/fifo.desktop").c_str(), 0600); // never blocks

    // Receives the directories that were read, subfolders included. The one that does not exist is
    // left out.
    std::vector<std::string> visited;
    // The search path holds a relative and a nonexistent element around the useful one. Neither
    // may stop "chatter" from being found in bin.
    const auto index =
        DesktopIndex::load({root + "/user/applications", root + "/missing/applications",
                            root + "/system/applications"},
                           "relative:" + root + "/bin:/nonexistent", &visited);
    // The index holds paths with links resolved, and the temporary directory may itself lie behind
    // a link, so the expected path is made canonical too.
    const auto real = fs::canonical(root + "/opt/chatter/chatter-bin").string();
    ASSERT_TRUE(index.byExecutable(real));
    EXPECT_EQ(index.byExecutable(real)->name, "Chatter");
    EXPECT_EQ(index.byExecutable(real)->icon, "chatter");
    EXPECT_EQ(index.byExecutable(real)->path, root + "/user/applications/chatter.desktop");

    std::vector<std::string> ids;
    for (const auto& e : index.entries())
        ids.push_back(e.id);
    // Five names end in .desktop, but one repeats an id and one is a FIFO, which leaves three
    // entries. The text file is ignored for its extension.
    EXPECT_EQ(ids, (std::vector<std::string>{"chatter", "missing", "vendor-tool"}));
    EXPECT_EQ(visited,
              (std::vector<std::string>{root + "/user/applications", root + "/system/applications",
                                        root + "/system/applications/vendor"}));
}

TEST(DesktopIndex, CurrentIsReadAgainOnlyWhenADirectoryChanges) {
    TemporaryDirectory temporary("tarnwick-apps");
    const auto root = temporary.path();
    // Points the data and cache locations into the temporary directory. The variables are declared
    // after it, so they are put back before it is deleted.
    ScopedVariable dataHome("XDG_DATA_HOME", root + "/home");
    ScopedVariable dataDirs("XDG_DATA_DIRS", root + "/share");
    ScopedVariable cacheHome("XDG_CACHE_HOME", root + "/cache");
    // The subfolder exists before the first load. Adding a file to it later changes the subfolder
    // and not its parent, so watching the top directory alone would miss the change.
    fs::create_directories(root + "/share/applications/sub");
    write(root + "/share/applications/a.desktop", "[Desktop Entry]\nName=A\nExec=a\n");

    // The result is compared as a pointer, so equality means that the same index was handed out
    // again and not just one with equal contents.
    const auto first = DesktopIndex::current();
    EXPECT_EQ(DesktopIndex::current(), first); // unchanged: the same index
    ASSERT_EQ(first->entries().size(), 1u);

    // A new entry in a subdirectory, then the user's own directory appearing.
    write(root + "/share/applications/sub/b.desktop", "[Desktop Entry]\nName=B\nExec=b\n");
    const auto second = DesktopIndex::current();
    EXPECT_NE(second, first);
    EXPECT_EQ(second->entries().size(), 2u);
    // This folder did not exist at the earlier loads. A missing directory therefore has to be
    // remembered as well, or its arrival would go unnoticed.
    write(root + "/home/applications/c.desktop", "[Desktop Entry]\nName=C\nExec=c\n");
    EXPECT_EQ(DesktopIndex::current()->entries().size(), 3u);
}

TEST(DesktopIndex, DirectoriesFollowTheEnvironment) {
    // A relative path is not accepted here, so the default below the home directory takes its
    // place.
    ScopedVariable dataHome("XDG_DATA_HOME", "relative/ignored");
    // The trailing slash of "/d1/" is dropped, and the empty and relative elements are skipped.
    // The user's flatpak folder and the snapd folder follow although neither is named here. Order
    // matters, since entries from earlier directories win.
    ScopedVariable dataDirs("XDG_DATA_DIRS", "/d1/:/var/lib/flatpak/exports/share::rel");
    EXPECT_EQ(DesktopIndex::directories("/home/u"),
              (std::vector<std::string>{"/home/u/.local/share/applications", "/d1/applications",
                                        "/var/lib/flatpak/exports/share/applications",
                                        "/home/u/.local/share/flatpak/exports/share/applications",
                                        "/var/lib/snapd/desktop/applications"}));
}

TEST(DescriberKind, DesktopApplications) {
    auto slack = entry("slack", "Slack", "/usr/bin/slack", "slack");
    // This item gets no resolved executables below, so the backend can be matched only through the
    // program path written in the entry. Its name is also in devApps(), hence the true flag in the
    // expected kind.
    auto docker =
        entry("docker-desktop", "Docker Desktop", "/opt/docker-desktop/bin/docker-desktop");
    auto chatter = entry("chatter_chatter", "Chatter", "/snap/bin/chatter", "/snap/chatter/i.png");
    auto builder = entry("org.example.Builder", "Builder", "/usr/bin/flatpak", "builder");
    builder.flatpak = "org.example.Builder";
    // The program is given as /usr/bin/zoom, but the resolved one is /opt/zoom/ZoomLauncher. That
    // ties the entry to /opt/zoom, where the process /opt/zoom/zoom also lives.
    auto zoom = entry("Zoom", "Zoom", "/usr/bin/zoom", "Zoom");
    const DesktopIndex index({item(slack, {"/usr/lib/slack/slack"}), item(docker),
                              item(chatter, {"/usr/bin/snap"}), item(builder),
                              item(zoom, {"/opt/zoom/ZoomLauncher"})});
    // An empty context shows what the path and name yield by themselves.
    const AppContext none;
    // The context holds a pointer to the index, so the index must outlive it and the copies made
    // from it below.
    AppContext apps{.index = &index};
    auto flatpak = apps;
    // Inside a flatpak the executable has a path such as /app/bin/builder, which does not say
    // which application it is. The id supplies that.
    flatpak.flatpakID = "org.example.Builder";
    auto unexported = apps;
    // No entry in the index has this id, so the application is named by the id itself and placed
    // at flatpakPath.
    unexported.flatpakID = "org.example.Other";
    unexported.flatpakPath = "/var/lib/flatpak/app/org.example.Other/current/active/files";
    auto appImage = apps;
    // An AppImage carries its entry inside its own mount. It is handed over in the context and
    // does not appear in the index.
    appImage.bundledEntry = entry("notes", "Notes", "AppRun", "notes");
    appImage.bundledEntry->path = "/tmp/.mount_Notes1a/notes.desktop";

    // An engine's helper is known by its path or its name: rootlessport is found even when the
    // process calls itself "exe", and conmon without any path is found by name, which then also
    // fills the path field. Ollama counts as a developer tool without having an entry.
    const struct {
        const char* path;
        const char* name;
        // A reference, so the rows share the contexts above, which live until the test ends.
        const AppContext& apps;
        ServerKind expected;
    } cases[] = {
        {"/usr/lib/slack/slack", "slack", apps, appFrom(slack)},
        {"/usr/lib/slack/helper", "helper", apps, appFrom(slack)},     // the app's own tree
        {"/usr/lib/slack/slack", "slack", none, ServerKind::server()}, // no index: not known
        {"/opt/docker-desktop/bin/com.docker.backend", "backend", apps, appFrom(docker, true)},
        {"/snap/chatter/42/usr/bin/chatter", "chatter", apps, appFrom(chatter)},
        {"/snap/node/12/bin/node", "node", apps, ServerKind::server()}, // no entry: a command
        {"/app/bin/builder", "builder", flatpak, appFrom(builder)},
        {"/app/bin/other", "other", unexported,
         ServerKind::app("org.example.Other",
                         "/var/lib/flatpak/app/org.example.Other/current/active/files", false)},
        {"/tmp/.mount_Notes1a/usr/bin/notes", "notes", appImage, appFrom(*appImage.bundledEntry)},
        {"/tmp/.mount_Tool9z/AppRun", "AppRun", apps,
         ServerKind::app("AppRun", "/tmp/.mount_Tool9z", false)},
        {"/opt/zoom/zoom", "zoom", apps, appFrom(zoom)}, // an entry pointing into /opt/zoom
        {"/opt/Ollama/bin/ollama", "ollama", apps, ServerKind::app("Ollama", "/opt/Ollama", true)},
        {"/opt/tools/bin/helper", "helper", none, ServerKind::app("tools", "/opt/tools", false)},
        // Databases, interpreters and package runners under /opt stay what they are.
        {"/opt/couchdb/erts/bin/beam.smp", "beam.smp", apps, ServerKind::database()},
        {"/opt/node/bin/node", "node", apps, ServerKind::server()},
        {"/opt/local/bin/pg_ctl", "postgres", apps, ServerKind::database()},
        {"/opt/Postgres", "Postgres", apps, ServerKind::server()},
        // The system's own launcher and services.
        {"/usr/lib/systemd/systemd", "systemd", apps, ServerKind::system()},
        {"/lib/systemd/systemd-resolved", "systemd-resolve", apps, ServerKind::system()},
        // A container engine's helpers are their engine, wherever they live.
        {"/usr/lib/podman/rootlessport", "rootlessport", apps,
         ServerKind::app("Podman", "/usr/lib/podman/rootlessport", true)},
        {"/usr/lib/podman/rootlessport", "exe", apps,
         ServerKind::app("Podman", "/usr/lib/podman/rootlessport", true)},
        {"/usr/sbin/docker-proxy", "docker-proxy", apps,
         ServerKind::app("Docker", "/usr/sbin/docker-proxy", true)},
        {"/usr/bin/containerd-shim-runc-v2", "containerd-shim", apps,
         ServerKind::app("Docker", "/usr/bin/containerd-shim-runc-v2", true)},
        {"", "conmon", apps, ServerKind::app("Podman", "conmon", true)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Describer::kind(c.path, c.name, c.apps), c.expected) << c.path;
}

TEST(ServerScannerFixture, AppsFromProcessTrees) {
    // Process data comes from the test data folder in place of the live /proc, so the pids below
    // mean the same on any machine.
    static const ProcRoot root{TARNWICK_TEST_DATA "/apps"};
    auto chatter =
        entry("chatter_chatter", "Chatter", "/snap/bin/chatter", "/snap/chatter/42/i.png");
    auto builder =
        entry("org.example.Builder", "Builder", "/usr/bin/flatpak", "org.example.Builder");
    builder.flatpak = "org.example.Builder";
    const DesktopIndex index({item(chatter, {"/usr/bin/snap"}), item(builder)});

    std::vector<Listener> listeners;
    // Ports count up with the pids: 701 listens on 3000, 704 on 3003 and 709 on 3008. The engine
    // rows at the end are checked by these numbers.
    std::uint16_t port = 3000;
    for (const pid_t pid : {701, 702, 703, 704, 705, 706, 707, 708, 709})
        listeners.push_back(Listener{pid, port++, ListenAddress::loopback()});
    // With no file ever found, the machine running the test cannot contribute a project.
    const auto noFiles = [](const std::string&) { return false; };
    const auto list = ServerScanner::servers(listeners, "/home/u", 1, root, noFiles, index);
    ASSERT_EQ(list.size(), 9u);
    const auto kindOf = [&](pid_t pid) {
        for (const auto& s : list)
            if (s.pid == pid) return s.kind;
        // None of the checks below expects a system process, so a pid missing from the list fails
        // its check.
        return ServerKind::system();
    };
    EXPECT_EQ(kindOf(701), appFrom(chatter));
    EXPECT_EQ(kindOf(702), appFrom(builder));
    EXPECT_EQ(kindOf(703),
              ServerKind::app("Notes", "/tmp/.mount_Notes1a2b3c/notes.desktop", false, "notes"));
    // This flatpak has no entry in the index, so its id and its files folder stand in for the name
    // and path.
    EXPECT_EQ(kindOf(707), ServerKind::app("org.example.Hidden",
                                           "/var/lib/flatpak/app/org.example.Hidden/x86_64/"
                                           "stable/def/files",
                                           false));
    EXPECT_TRUE(kindOf(708).isServer());
    // No entry is found for this AppImage, so it is named after its executable and located at its
    // mount.
    EXPECT_EQ(kindOf(709), ServerKind::app("AppRun.wrapped", "/tmp/.mount_Tool9z8y7x", false));
    for (const auto& s : list)
        if (const auto* app = s.kind.app()) {
            // For an application the title and path come from its kind and not from a project or
            // command line, and such a row offers no stop.
            EXPECT_EQ(s.title, app->name);
            EXPECT_EQ(s.projectPath, app->bundlePath);
            EXPECT_FALSE(s.canStop());
        }

    // Without the engines asked, each engine's helpers are one row named by the engine.
    const auto rows = ServerScanner::withEngines(list, {});
    // Pids 704 and 705 both belong to Podman and merge into one row with two ports, while Docker
    // has a single helper: nine servers become eight rows.
    ASSERT_EQ(rows.size(), 8u);
    std::vector<std::pair<std::string, std::vector<std::uint16_t>>> engines;
    for (const auto& row : rows)
        if (ServerScanner::isEngine(row)) engines.emplace_back(row.title, row.ports);
    EXPECT_EQ(engines, (decltype(engines){{"Podman", {3003, 3004}}, {"Docker", {3005}}}));
}

TEST(ServerScannerFixture, AStoppedAppImageIsGivenUpOnAndReadAgainOnceItAnswers) {
    // A stopped AppImage's mount hangs every access in the kernel. A FIFO no one writes to stands
    // in for it: opening it hangs the same way.
    TemporaryDirectory temporary("tarnwick-proc");
    // Works on a copy, because the test replaces part of it. Links are copied as links, since
    // following them would lead out of the fixture.
    fs::copy(TARNWICK_TEST_DATA "/apps/703", temporary.path() + "/703",
             fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    // The mount as seen through the process's own root folder. It is renamed and not deleted, so
    // that it can come back later.
    const auto mount = temporary.path() + "/703/root/tmp/.mount_Notes1a2b3c";
    fs::rename(mount, mount + ".answering");
    ASSERT_EQ(::mkfifo(mount.c_str(), 0600), 0);
    const ProcRoot root(temporary.path());
    // Times the whole scan with a clock that does not jump when the system time is set. The at
    // call throws if the server is missing, where an index would read past the end.
    const auto scan = [&] {
        const auto started = std::chrono::steady_clock::now();
        const auto list = ServerScanner::servers({Listener{703, 3000, ListenAddress::loopback()}},
                                                 "/home/u", 1, root);
        return std::pair{list.at(0).kind, std::chrono::steady_clock::now() - started};
    };
    // The two kinds differ in name, path and icon. The second needs the entry inside the mount, so
    // the result tells whether the mount could be read.
    const auto byExecutable = ServerKind::app("notes", "/tmp/.mount_Notes1a2b3c", false);
    const auto byEntry =
        ServerKind::app("Notes", "/tmp/.mount_Notes1a2b3c/notes.desktop", false, "notes");

    const auto [givenUp, waited] = scan();
    EXPECT_EQ(givenUp, byExecutable);
    // The lower bound shows that the scan did wait for the mount, the upper one that it gave up
    // instead of hanging.
    EXPECT_GE(waited, 250ms);
    EXPECT_LT(waited, 1s);
    // While that read is stuck, the mount is left alone.
    const auto [skipped, quick] = scan();
    EXPECT_EQ(skipped, byExecutable);
    // Less than the 250 ms that the first scan had to wait, so this one cannot have waited for the
    // mount again.
    EXPECT_LT(quick, 200ms);

    // The mount answers (the FIFO gets a writer, which ends the stuck read) and comes back.
    const int writer = ::open(mount.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    // Opening a FIFO for writing without blocking fails when no reader has it open. Success
    // therefore also shows that the stuck read is still there to be released.
    ASSERT_GE(writer, 0);
    ::close(writer);
    // The FIFO has to go first, because a directory cannot be renamed onto it.
    fs::remove(mount);
    fs::rename(mount + ".answering", mount);
    auto kind = skipped;
    // The stuck read ends in its own time after the writer closes, so the scan is repeated until
    // the entry is found. A hundred pauses of 10 ms allow at least a second before the check below
    // fails.
    for (int i = 0; i < 100 && kind != byEntry; ++i) {
        std::this_thread::sleep_for(10ms);
        kind = scan().first;
    }
    EXPECT_EQ(kind, byEntry);
}
