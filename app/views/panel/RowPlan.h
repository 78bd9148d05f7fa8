#pragma once

#include "tarnwick/records/Server.h"

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tarnwick {

// What the panel's list holds, top to bottom, as plain values: the servers that match the
// filter (plain servers, then apps under their header when both show), each expanded engine
// followed by its containers, and the key that keeps each row across updates. The panel turns
// it into widgets; the plan itself needs none.
struct RowPlan {
    struct Line {
        enum class Kind { AppsHeader, Server, Container };
        Kind kind = Kind::Server;
        std::string key;                      // empty for the header
        std::size_t server = 0;               // in the visible list: the row's, or its engine's
        std::optional<std::size_t> container; // in that server's containers
        bool isExpanded = false;              // a server row's containers are listed under it
        bool operator==(const Line&) const = default;
    };

    std::vector<Line> lines;
    bool hasMatches = false; // some server matches the filter

    // The plan for the visible servers, narrowed by query, with the titles in expanded open.
    static RowPlan make(const std::vector<Server>& visible, const std::string& query,
                        const std::set<std::string>& expanded);
    // What tells a server's row apart from the others across updates.
    static std::string rowKey(const Server& server);
};

} // namespace tarnwick
