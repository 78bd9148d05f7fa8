#pragma once

#include "support/ChildProcess.h"
#include "support/TemporaryDirectory.h"

#include <cstdint>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

// A real sshd on a free loopback port with its own host key, authorized key and config, and a
// client config that reaches it as "devbox" with the user's own ssh. Whatever it runs finds
// remoteBin first on its PATH. The destructor ends sshd, its sessions and the shared connections
// made under controlDirectory(), each by pid.
class SshHost final {
public:
    struct Options {
        std::string remoteBin;   // first on the remote PATH
        bool passphrase = false; // the client key needs a passphrase (none is given)
        // The remote side's /etc/hosts, when not this computer's: sshd runs in a mount
        // namespace of its own with this text there (root only).
        std::string hosts{};
    };

    // Whether sshd is installed (the test command installs it).
    static bool isAvailable();

    explicit SshHost(const Options& options);
    ~SshHost();
    SshHost(const SshHost&) = delete;
    SshHost& operator=(const SshHost&) = delete;

    // False when sshd did not take connections in time (its log says why).
    bool isReady() const { return ready_; }
    std::string log() const;
    const std::string& directory() const { return directory_.path(); }
    std::uint16_t port() const { return port_; }
    std::string clientConfig() const { return directory() + "/ssh_config"; }
    // The ssh command for it: ssh -F the client config.
    std::vector<std::string> ssh() const { return {"ssh", "-F", clientConfig()}; }
    // Where the shared connections' sockets go; short, as a socket's path must be.
    std::string controlDirectory() const { return directory() + "/cm"; }
    // An XDG_RUNTIME_DIR for the command line: its shared connections go under it.
    std::string runtimeDirectory() const { return directory() + "/run"; }
    // A folder with an "ssh" that adds -F and notes each run in sshRuns(), to put first on a
    // command's PATH.
    std::string wrapperDirectory() const { return directory() + "/wrap"; }
    // How many times the wrapper ran.
    int sshRuns() const;

    // The pid of the shared connection to devbox whose socket is in the folder, 0 when none runs.
    pid_t masterPid(const std::string& controlDirectory) const;
    pid_t masterPid() const { return masterPid(controlDirectory()); }
    // sshd and every session it started: SIGKILL (the machine is gone), SIGSTOP (it hangs) or
    // SIGCONT.
    void signal(int number);

private:
    std::vector<pid_t> processes() const;

    TemporaryDirectory directory_{"twssh"};
    std::uint16_t port_ = 0;
    std::unique_ptr<ChildProcess> sshd_;
    bool ready_ = false;
};
