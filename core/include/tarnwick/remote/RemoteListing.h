#pragma once

#include "tarnwick/records/Server.h"
#include "tarnwick/records/Timestamp.h"

#include <optional>
#include <string>
#include <vector>

namespace tarnwick {

// What one remote machine's tarnwick reported, and whether that is current.
struct RemoteListing {
    enum class State {
        Current,     // listed just now
        Unreachable, // ssh could not connect or log in, or no answer within the deadline
        NoTarnwick,  // connected, but the remote has no tarnwick
        BadReply,    // the reply was not a list of servers
    };

    std::string host;            // the destination as the user gave it
    std::vector<Server> servers; // when not current: the last good list, kept
    State state = State::Current;
    std::string problem;               // one line for the user when not current
    std::optional<Timestamp> listedAt; // when servers were listed

    bool isCurrent() const { return state == State::Current; }
    bool operator==(const RemoteListing&) const = default;
};

} // namespace tarnwick
