/*
 * Runs a private sshd on a loopback port, with keys, server configuration and client configuration
 * of its own. The constructor writes the files, starts the server and polls until it accepts a
 * connection or the attempts run out. An ssh wrapper script forces the client configuration and
 * logs each run for sshRuns to count. Signals go to the whole process tree that processes gathers
 * from /proc, because sessions can leave the server's process group.
 */
#include "support/SshHost.h"

#include "support/FreePort.h"
#include "support/Loopback.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <dirent.h>
#include <fstream>
#include <netinet/in.h>
#include <pwd.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

const char* const sshd = "/usr/sbin/sshd";

void write(const std::string& path, const std::string& text, mode_t mode = 0600) {
    std::ofstream(path) << text;
    ::chmod(path.c_str(), mode);
}

std::string read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool run(const std::vector<std::string>& arguments) {
    ChildProcess process(arguments, ChildProcess::Options{});
    // Draining the output first keeps the child from blocking on a full pipe while wait polls for
    // its end.
    process.readAll();
    return process.wait() == 0;
}

pid_t parentOf(pid_t pid) {
    std::string stat = read("/proc/" + std::to_string(pid) + "/stat");
    // The command name sits in parentheses and may itself hold spaces or parentheses, so only the
    // last one is a reliable mark. From "42 (a) b) S 7" the rest is "S 7", giving parent 7.
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(stat.substr(close + 2));
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    return parent;
}

} // namespace

bool SshHost::isAvailable() {
    return ::access(sshd, X_OK) == 0;
}

SshHost::SshHost(const Options& options) {
    const auto& d = directory();
    ::mkdir((d + "/wrap").c_str(), 0700);
    run({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", d + "/hostkey"});
    // With a passphrase the client key is encrypted, and ssh cannot use it until something
    // supplies the passphrase. The host key above has none, since sshd must load it unattended.
    run({"ssh-keygen", "-q", "-t", "ed25519", "-N", options.passphrase ? "not given" : "", "-f",
         d + "/id"});
    write(d + "/authorized_keys", read(d + "/id.pub"));
    ::mkdir("/run/sshd", 0755); // sshd's privilege separation folder
    // Chosen before any configuration is written, because the server, known_hosts and client files
    // must all name the same port.
    port_ = freePort();
    // StrictModes is off because sshd would otherwise refuse keys whose files or parent folders
    // have loose permissions. SetEnv puts remoteBin first, so programs there win over system ones
    // of the same name in remote commands.
    write(d + "/sshd_config", "Port " + std::to_string(port_) +
                                  "\n"
                                  "ListenAddress 127.0.0.1\n"
                                  "HostKey " +
                                  d +
                                  "/hostkey\n"
                                  "AuthorizedKeysFile " +
                                  d +
                                  "/authorized_keys\n"
                                  "PidFile none\n"
                                  "StrictModes no\n"
                                  "UsePAM no\n"
                                  "PermitRootLogin prohibit-password\n"
                                  "PasswordAuthentication no\n"
                                  "KbdInteractiveAuthentication no\n"
                                  "SetEnv PATH=" +
                                  options.remoteBin + ":/usr/local/bin:/usr/bin:/bin\n");
    const auto hostKey = read(d + "/hostkey.pub");
    // Cutting at the last space drops the key's trailing comment, so "ssh-ed25519 KEY user@host"
    // becomes "ssh-ed25519 KEY". The bracketed form is how known_hosts names a host on a port
    // other than 22.
    write(d + "/known_hosts", "[127.0.0.1]:" + std::to_string(port_) + " " +
                                  hostKey.substr(0, hostKey.rfind(' ')) + "\n");
    // ssh_config wants the user by name.
    const auto* account = ::getpwuid(::getuid());
    const std::string name = account ? account->pw_name : "root";
    write(d + "/ssh_config", "Host devbox\n"
                             "  HostName 127.0.0.1\n"
                             "  Port " +
                                 std::to_string(port_) +
                                 "\n"
                                 "  User " +
                                 name +
                                 "\n"
                                 "  IdentityFile " +
                                 d +
                                 "/id\n"
                                 "  IdentitiesOnly yes\n"
                                 "  UserKnownHostsFile " +
                                 d +
                                 "/known_hosts\n"
                                 "  StrictHostKeyChecking yes\n");
    // The script calls ssh by its absolute path, so it cannot find itself again when its folder
    // comes first in PATH.
    write(wrapperDirectory() + "/ssh",
          "#!/bin/sh\necho run >> " + d + "/ssh-runs\nexec /usr/bin/ssh -F " + clientConfig() +
              " \"$@\"\n",
          0700);
    // In the foreground, so that its pid is the child's (unshare and sh exec in place).
    std::vector<std::string> command{sshd, "-D", "-f", d + "/sshd_config", "-E", d + "/sshd.log"};
    if (!options.hosts.empty()) {
        write(d + "/hosts", options.hosts, 0644);
        // The bind mount replaces /etc/hosts only inside a private mount namespace, so sshd and
        // its sessions see the test's file while the machine keeps its own. To sh -c, the first
        // argument after the script is $0, here the hosts file, and the rest form the sshd command
        // in "$@".
        command = {"unshare",
                   "--mount",
                   "--propagation",
                   "private",
                   "sh",
                   "-c",
                   "mount --bind \"$0\" /etc/hosts && exec \"$@\"",
                   d + "/hosts"};
        command.insert(command.end(),
                       {sshd, "-D", "-f", d + "/sshd_config", "-E", d + "/sshd.log"});
    }
    sshd_ = std::make_unique<ChildProcess>(command, ChildProcess::Options{});
    // Up to 200 attempts with 25 ms pauses give the server about five seconds to come up.
    for (int i = 0; i < 200 && !ready_; ++i) {
        ready_ = acceptsConnections(port_);
        if (!ready_) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
}

SshHost::~SshHost() {
    // The shared connection made through it, and sshd with its sessions, each by pid.
    for (const auto& folder : {controlDirectory(), runtimeDirectory() + "/tarnwick/ssh"})
        if (const auto master = masterPid(folder); master > 0) ::kill(master, SIGKILL);
    signal(SIGCONT);
    // The tree must be gathered while sshd is still running: once it dies, its sessions get
    // another parent and processes no longer finds them. Destroying sshd_ afterwards reaps the
    // server itself.
    signal(SIGKILL);
}

std::string SshHost::log() const {
    return read(directory() + "/sshd.log");
}

int SshHost::sshRuns() const {
    const auto text = read(directory() + "/ssh-runs");
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Asks the shared connection's master for its pid through the control socket. ssh prints the
// answer, such as "Master running (pid=1234)", on standard error, hence withErrors; atol stops at
// the closing parenthesis. A result of 0 means no master answered.
pid_t SshHost::masterPid(const std::string& controlDirectory) const {
    ChildProcess check({"ssh", "-F", clientConfig(), "-o",
                        "ControlPath=" + controlDirectory + "/%C", "-O", "check", "--", "devbox"},
                       [] {
                           ChildProcess::Options o;
                           o.withErrors = true;
                           return o;
                       }());
    const auto text = check.readAll(std::chrono::seconds(10));
    check.wait();
    const auto at = text.find("pid=");
    return at == std::string::npos ? 0 : static_cast<pid_t>(std::atol(text.c_str() + at + 4));
}

std::vector<pid_t> SshHost::processes() const {
    std::vector<pid_t> found;
    // A failed fork leaves the pid at -1, and kill with -1 would signal every process the user may
    // signal.
    if (!sshd_ || sshd_->pid() <= 0) return found;
    found.push_back(sshd_->pid());
    // Its sessions and what they run, whatever session or group they made for themselves.
    std::vector<std::pair<pid_t, pid_t>> all;
    if (DIR* proc = ::opendir("/proc")) {
        while (const auto* entry = ::readdir(proc)) {
            // Names that are not numbers, such as "self", become 0 and are left out.
            const pid_t pid = static_cast<pid_t>(std::atol(entry->d_name));
            if (pid > 0) all.emplace_back(pid, parentOf(pid));
        }
        ::closedir(proc);
    }
    // The listing need not put parents before children, so passes repeat until one adds nothing.
    // With sshd as 10 and the pairs (30, 20) and (20, 10), the first pass adds 20, the second 30
    // and the third ends the loop.
    for (bool more = true; more;) {
        more = false;
        for (const auto& [pid, parent] : all)
            if (std::find(found.begin(), found.end(), parent) != found.end() &&
                std::find(found.begin(), found.end(), pid) == found.end()) {
                found.push_back(pid);
                more = true;
            }
    }
    return found;
}

void SshHost::signal(int number) {
    for (const auto pid : processes())
        ::kill(pid, number);
}
