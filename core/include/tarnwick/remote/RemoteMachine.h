#pragma once

#include "tarnwick/engines/Cancellation.h"
#include "tarnwick/remote/RemoteListing.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace tarnwick {

// One remote machine reached through the user's own ssh (its config, keys and agent) over one
// shared connection. Never interactive: no password or passphrase prompt, ever. Every call
// blocks for at most the deadline; the remote command is always Tarnwick's own, never text
// from the user or the remote.
class RemoteMachine final {
public:
    struct Options {
        // Where the shared connection's socket lives (in Tarnwick's runtime directory).
        std::string controlDirectory;
        // The ssh command; tests put their own -F config here.
        std::vector<std::string> ssh{"ssh"};
        std::chrono::milliseconds deadline{8000};
        // Ends a call in flight when set (the program quits).
        const Cancellation* cancellation = nullptr;
    };

    struct Forward {
        std::uint16_t localPort = 0; // on 127.0.0.1 here
        std::uint16_t remotePort = 0; // on 127.0.0.1 there
        bool operator==(const Forward&) const = default;
    };

    struct StopResult {
        int status = 1;      // the remote `tarnwick stop`'s exit status; not 0 when unreachable
        std::string message; // its report, or why it could not run
    };

    // destination must have no SshDestination::problem.
    RemoteMachine(std::string destination, Options options);

    const std::string& destination() const { return destination_; }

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

    // Runs the remote `tarnwick stop [--force] PORT`, which stops and follows up there.
    StopResult stop(std::uint16_t port, bool force) const;

    // Ends the shared connection and its forwards.
    void disconnect() const;

private:
    std::string destination_;
    Options options_;
};

} // namespace tarnwick
