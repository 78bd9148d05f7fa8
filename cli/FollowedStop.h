#pragma once

#include "tarnwick/stop/StopFollowUp.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace tarnwick::cli {

// A stop the command waits for: a server's signal or a container's stop through its engine.
struct FollowedStop {
    StopFollowUp::Pending pending;
    std::string whenStubborn; // what is said when it is still going after the last look
};

// Follows every stop together; says what is still going on err. True when every one ended.
bool follow(const std::vector<FollowedStop>& stops, std::ostream& err);

} // namespace tarnwick::cli
