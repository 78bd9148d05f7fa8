/*
 * Sorts a process into application, system, database or plain server, using name sets and path
 * prefixes. The order of the tests decides the result: engine helpers first, then system
 * directories, desktop applications and databases, with server as what remains. The snapshot
 * overload adds a test on who started the process, then hands over to the path overload. The
 * desktop application lookup reads some of the same name sets, so an addition here can change its
 * results too.
 */
#include "io/PathText.h"
#include "tarnwick/NeverDestroyed.h"
#include "tarnwick/naming/Describer.h"
#include "tarnwick/naming/Utf8.h"

#include <array>

namespace tarnwick::Describer {

// Checked against both the file name and the process name. Being listed also keeps a program under
// /opt from being named after its directory.
const NameSet& databases() {
    static const auto& set = neverDestroyed<NameSet>({"postgres",
                                                      "postmaster",
                                                      "mysqld",
                                                      "mariadbd",
                                                      "redis-server",
                                                      "valkey-server",
                                                      "mongod",
                                                      "mongos",
                                                      "memcached",
                                                      "clickhouse",
                                                      "clickhouse-server",
                                                      "couchdb",
                                                      "etcd",
                                                      "influxd",
                                                      "cockroach",
                                                      "meilisearch",
                                                      "typesense-server",
                                                      "surreal",
                                                      "rabbitmq-server",
                                                      "beam.smp",
                                                      "minio",
                                                      "nats-server"});
    return set;
}

// Membership sets the developer tool flag of an application; it does not decide whether something
// is one.
const NameSet& devApps() {
    static const auto& set =
        neverDestroyed<NameSet>({"Docker",         "OrbStack",  "Postgres",      "Rancher Desktop",
                                 "Podman Desktop", "Ollama",    "LM Studio",     "DBngin",
                                 "Herd",           "MAMP",      "MAMP PRO",      "XAMPP",
                                 "Local",          "Redis",     "Colima",        "Kubernetes",
                                 "Mailpit",        "MailHog",   "Tailscale",     "ngrok",
                                 "Expo Orbit",     "Simulator", "Docker Desktop"});
    return set;
}

// Bare names only: versioned ones such as python3.12 are matched through versionedStems in
// isInterpreter.
const NameSet& interpreters() {
    static const auto& set =
        neverDestroyed<NameSet>({"node", "bun", "deno", "python", "ruby", "php", "java", "perl",
                                 "dotnet", "elixir", "erl", "beam", "tsx", "ts-node"});
    return set;
}

const NameSet& packageRunners() {
    static const auto& set = neverDestroyed<NameSet>(
        {"npm", "npx", "pnpm", "yarn", "bunx", "uv", "poetry", "bundle", "pipenv"});
    return set;
}

namespace {
// These count as system whoever started the program. The closing slash keeps a sibling such as
// /usr/libexec-extra/ from matching.
constexpr std::array<std::string_view, 3> systemPrefixes{"/usr/libexec/", "/usr/lib/systemd/",
                                                         "/lib/systemd/"};
// Where the system keeps its daemons. A program from there is the system's when the system
// started it; started by the user (nginx, mariadbd, php-fpm from a terminal or a script), it is
// the user's server like any other.
constexpr std::array<std::string_view, 2> daemonPrefixes{"/usr/sbin/", "/sbin/"};
constexpr std::array<std::string_view, 4> versionedStems{"python", "ruby", "php", "node"};
} // namespace

ServerKind kind(std::string_view executablePath, std::string_view name, const AppContext& apps) {
    // An engine's helper is shown as its engine, whatever else its path says.
    if (const auto engine = engineOfHelper(executablePath, name))
        return ServerKind::app(std::string(*engine),
                               std::string(executablePath.empty() ? name : executablePath), true);
    // Tested before desktopApp, so a desktop entry that names a program in one of these
    // directories does not turn it into an application.
    for (const auto prefix : systemPrefixes)
        if (executablePath.starts_with(prefix)) return ServerKind::system();

    if (auto app = desktopApp(executablePath, name, apps)) return std::move(*app);

    // Reached when no application claimed the program: a postgres inside an application's install
    // tree is shown as that application, one in /usr/bin without an entry as a database.
    if (databases().contains(PathText::lastComponent(executablePath)) || databases().contains(name))
        return ServerKind::database();
    return ServerKind::server();
}

ServerKind kind(const ProcessSnapshot& process, const AppContext& apps) {
    // Started by the system: outside any login session, and a child of init (or init itself).
    if (!process.loginUID && process.parentPID <= 1 &&
        !engineOfHelper(process.executablePath, process.name))
        for (const auto prefix : daemonPrefixes)
            if (process.executablePath.starts_with(prefix)) return ServerKind::system();
    return kind(process.executablePath, process.name, apps);
}

const NameSet& privateHelpers() {
    static const auto& set = neverDestroyed<NameSet>({"ipykernel_launcher", "ipykernel"});
    return set;
}

// Compares the label up to its first space: "ipykernel_launcher -f x" is looked up as
// ipykernel_launcher. Without a space, find gives npos and the whole label is used.
bool isPrivateHelper(std::string_view commandLabel) {
    return privateHelpers().contains(commandLabel.substr(0, commandLabel.find(' ')));
}

bool isInterpreter(std::string_view name) {
    if (interpreters().contains(name)) return true;
    // What follows the stem must be a version: python3.12 leaves 3.12 and passes, nodemon leaves
    // mon and does not.
    for (const auto stem : versionedStems)
        if (name.starts_with(stem) && Utf8::isNumbersAndDots(name.substr(stem.size()))) return true;
    // The bare word passes in any case: Python is accepted, Python3 is not.
    return Utf8::lowercased(name) == "python";
}

} // namespace tarnwick::Describer
