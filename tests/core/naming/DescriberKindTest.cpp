/*
 * Checks how a program is classed as system, database, app or plain server from its path and name,
 * and how the class changes with the process that started it. Tables of cases go through both
 * forms of Describer::kind, one taking path and name, the other a ProcessSnapshot. The last tests
 * check the recognition of interpreters by name and walk the name tables themselves, so that the
 * tables and the classification cannot drift apart.
 */
#include "tarnwick/naming/Describer.h"

#include <gtest/gtest.h>

using namespace tarnwick;

TEST(DescriberKind, Classification) {
    // The process name decides before the location does: "/opt/local/bin/pg_ctl" is a database
    // under the name "postgres", but app "local" under its own name. "/opt/Postgres" lies directly
    // in /opt, with no folder to name an app after, and its capital P keeps it from matching the
    // database.
    const struct {
        const char* path;
        const char* name;
        ServerKind expected;
    } cases[] = {
        {"/usr/libexec/agent", "agent", ServerKind::system()},
        // Where a program lives alone does not make it the system's: see ByWhoStartedIt.
        {"/usr/sbin/nginx", "nginx", ServerKind::server()},
        {"/usr/sbin/mariadbd", "mariadbd", ServerKind::database()},
        {"/usr/lib/systemd/systemd-resolved", "systemd-resolve", ServerKind::system()},
        {"/usr/bin/python3", "python3", ServerKind::server()},
        {"/bin/nc", "nc", ServerKind::server()},
        {"/home/u/Tool.app/bin/tool", "tool", ServerKind::server()}, // no bundles here
        {"/opt/local/bin/postgres", "postgres", ServerKind::database()},
        {"/opt/local/bin/pg_ctl", "postgres", ServerKind::database()},
        {"/opt/local/bin/pg_ctl", "pg_ctl", ServerKind::app("local", "/opt/local", false)},
        {"/usr/lib/postgresql/15/bin/postgres", "postgres", ServerKind::database()},
        {"/usr/bin/redis-server", "redis-server", ServerKind::database()},
        {"/opt/Postgres", "Postgres", ServerKind::server()},
        {"", "mongod", ServerKind::database()},
        {"", "", ServerKind::server()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Describer::kind(c.path, c.name), c.expected) << c.path;
}

TEST(DescriberKind, ADaemonDirectoryIsTheSystemsOnlyWhenTheSystemStartedTheProgram) {
    // For a program in an sbin directory, a parent of 0 or 1 and no login user together mean the
    // system started it. Either a parent such as 4242 or a login such as 1000 is enough to make
    // nginx a server. The libexec agent stays system even with both, and python3 in /usr/bin stays
    // a server even when init is its parent.
    const struct {
        const char* path;
        const char* name;
        pid_t parent;
        std::optional<std::uint32_t> login;
        ServerKind expected;
    } cases[] = {
        {"/usr/sbin/sshd", "sshd", 1, std::nullopt, ServerKind::system()},
        {"/sbin/init", "systemd", 0, std::nullopt, ServerKind::system()},
        {"/usr/sbin/nginx", "nginx", 4242, std::nullopt, ServerKind::server()},
        // Its terminal closed, it went to init, but it came from the user's login.
        {"/usr/sbin/nginx", "nginx", 1, 1000, ServerKind::server()},
        {"/usr/sbin/mariadbd", "mariadbd", 4242, 1000, ServerKind::database()},
        {"/usr/sbin/php-fpm8.2", "php-fpm8.2", 4242, 1000, ServerKind::server()},
        {"/usr/libexec/agent", "agent", 4242, 1000, ServerKind::system()},
        {"/usr/bin/python3.11", "python3", 1, std::nullopt, ServerKind::server()},
    };
    for (const auto& c : cases) {
        ProcessSnapshot process;
        process.executablePath = c.path;
        process.name = c.name;
        process.parentPID = c.parent;
        process.loginUID = c.login;
        EXPECT_EQ(Describer::kind(process), c.expected) << c.path << " " << c.parent;
    }
}

TEST(DescriberKind, Interpreters) {
    // A version of digits and dots may follow the name, as in "python3.12", but other endings may
    // not: "python3-config" and "nodemon" fail. Capitals are accepted for Python and not for Node.
    const std::pair<const char*, bool> cases[] = {
        {"node", true},
        {"python3", true},
        {"python3.12", true},
        {"ruby3.3", true},
        {"php8.2", true},
        {"node22", true},
        {"Python", true},
        {"PYTHON", true},
        {"ts-node", true},
        {"python", true},
        {"python3-config", false},
        {"nodemon", false},
        {"rubocop", false},
        {"pythonw", false},
        {"", false},
        {"python3.\xD9\xA1\xD9\xA2", true}, // Arabic-Indic digits are numbers
        {"Node", false},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(Describer::isInterpreter(name), expected) << name;
}

TEST(DescriberKind, TablesMatchTheirDefinition) {
    // Walks the table itself, so a name added to it that another rule classifies differently fails
    // here.
    for (const auto name : Describer::databases())
        EXPECT_EQ(Describer::kind("/usr/bin/" + std::string(name), name), ServerKind::database())
            << name;
    for (const auto name : Describer::interpreters())
        EXPECT_TRUE(Describer::isInterpreter(name)) << name;
    // Installed under /opt/NAME, an interpreter or a package runner is that tool, not app NAME.
    for (const auto& names : {Describer::interpreters(), Describer::packageRunners()})
        for (const auto name : names)
            EXPECT_EQ(Describer::kind("/opt/suite/bin/" + std::string(name), name),
                      ServerKind::server())
                << name;
    // The loops above accept whatever the tables contain and would not notice a lost name, so some
    // are spelled out.
    for (const auto* name : {"beam.smp", "nats-server", "typesense-server", "postmaster"})
        EXPECT_TRUE(Describer::databases().contains(name)) << name;
    for (const auto* name :
         {"Rancher Desktop", "Expo Orbit", "MAMP PRO", "Simulator", "Docker Desktop"})
        EXPECT_TRUE(Describer::devApps().contains(name)) << name;
}
