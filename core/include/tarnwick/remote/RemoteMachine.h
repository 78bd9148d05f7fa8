#pragma once

#include "tarnwick/engines/Cancellation.h"
#include "tarnwick/remote/RemoteListing.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>
#include <variant>
#include <vector>

namespace tarnwick {

class ForwardRecord;
struct SshProcess;

// One remote machine reached through the user's own ssh (its config, keys and agent) over one
// shared connection. Never interactive: no password or passphrase prompt, ever. Every call
// blocks for at most the deadline (all the ssh runs of one call together); the remote command is
// always Tarnwick's own, never text from the user or the remote. Calls may run on several
// threads at once.
class RemoteMachine final {
public:
    struct Options {
        // Where the shared connection's socket lives (in Tarnwick's runtime directory); made
        // for this user only (0700). Empty: defaultControlDirectory(). At most 49 bytes, as a
        // socket's path is short.
        std::string controlDirectory;
        // The ssh command; tests put their own -F config here.
        std::vector<std::string> ssh{"ssh"};
        std::chrono::milliseconds deadline{8000};
        // Ends a call in flight when set (the program quits).
        const Cancellation* cancellation = nullptr;
    };

    struct Forward {
        std::uint16_t localPort = 0;  // on 127.0.0.1 here
        std::uint16_t remotePort = 0; // on 127.0.0.1 there
        bool operator==(const Forward&) const = default;
    };

    struct StopResult {
        int status = 1;      // the remote `tarnwick stop`'s exit status; not 0 when unreachable
        std::string message; // its report, or why it could not run
        // Current when the remote tarnwick ran (whatever its status); else why it did not.
        RemoteListing::State state = RemoteListing::State::Current;
    };

    // destination must have no SshDestination::problem.
    RemoteMachine(std::string destination, Options options);

    const std::string& destination() const { return destination_; }

    // $XDG_RUNTIME_DIR/tarnwick/ssh, else /tmp/tarnwick-UID/ssh.
    static std::string defaultControlDirectory();

    // The remote's every listening server. When this listing fails, previous's servers are
    // kept, marked as not current, with the reason.
    RemoteListing list(const RemoteListing& previous = {}) const;

    // Forwards 127.0.0.1:LOCAL here to 127.0.0.1:remotePort there over the shared connection;
    // LOCAL is remotePort when free, else a free port. A forward already set up for remotePort
    // is reused. An error line otherwise.
    std::variant<Forward, std::string> forward(std::uint16_t remotePort) const;
    // Ends a forward; false when there was none.
    bool endForward(const Forward& forward) const;
    // The forwards set up through the shared connection and still in place.
    std::vector<Forward> forwards() const;

    // Runs the remote `tarnwick stop [--force] PORT`, which stops and follows up there: up to
    // about 7 s after the round trip, so a stop wants a deadline of 20 s or so.
    StopResult stop(std::uint16_t port, bool force) const;

    // Ends the shared connection and its forwards.
    void disconnect() const;

private:
    enum class Use {
        Command, // runs Tarnwick's remote command (or starts the shared connection)
        Control, // asks the shared connection (ssh -O)
    };
    struct Failure;
    // The end of the public call in progress: every ssh it runs shares its deadline.
    using Until = std::chrono::steady_clock::time_point;
    Until callEnd() const { return std::chrono::steady_clock::now() + options_.deadline; }

    // Why nothing may run: a destination that is not one, a connection folder that cannot be
    // made private.
    std::optional<std::string> prepare() const;
    std::vector<std::string> sshArguments(Use use) const;
    SshProcess run(Use use, const std::vector<std::string>& before,
                   const std::vector<std::string>& after, Until until) const;
    std::optional<Failure> failure(const SshProcess& run) const;
    std::optional<pid_t> master(Until until) const;
    std::variant<pid_t, std::string> startMaster(Until until) const;
    ForwardRecord record() const;
    std::vector<Forward> forwardsOf(pid_t master) const;

    std::string destination_;
    Options options_;
};

} // namespace tarnwick
