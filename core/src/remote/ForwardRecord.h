#pragma once

#include "tarnwick/remote/RemoteMachine.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace tarnwick {

// The forwards Tarnwick set up through one machine's shared connection, kept beside its socket
// (ssh can add and cancel a forward but not list them). Each names the connection's pid: a
// forward made through a connection that has since ended is gone with it.
class ForwardRecord final {
public:
    struct Entry {
        pid_t master = 0;
        RemoteMachine::Forward forward;
    };

    ForwardRecord(const std::string& controlDirectory, const std::string& destination);

    // The entries as last written; empty when there is no record or it cannot be read.
    std::vector<Entry> read() const;
    // Replaces the record with these forwards, all through the connection master.
    bool write(pid_t master, const std::vector<RemoteMachine::Forward>& forwards) const;
    void remove() const;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

} // namespace tarnwick
