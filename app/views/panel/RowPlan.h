#pragma once

#include "tarnwick/records/Server.h"
#include "tarnwick/remote/RemoteListing.h"

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tarnwick {

// What the panel's list holds, top to bottom, as plain values: the servers that match the
// filter (plain servers, then apps under their header when both show), each expanded engine
// followed by its containers, then a section per remote machine (its header, its matching
// servers), and the key that keeps each row across updates. The panel turns
// it into widgets; the plan itself needs none.
struct RowPlan {
    struct Line {
        enum class Kind { AppsHeader, Server, Container, HostHeader, RemoteServer };
        Kind kind = Kind::Server;
        std::string key;        // empty for the apps' header
        std::size_t server = 0; // in the visible list: the row's, or its engine's
        std::size_t host = 0;   // a remote line's listing; its server is in that listing
        std::optional<std::size_t> container; // in that server's containers
        bool isExpanded = false;              // a server row's containers are listed under it
        bool operator==(const Line&) const = default;
    };

    std::vector<Line> lines;
    bool hasMatches = false; // some server matches the filter, here or on a remote machine

    // The plan for the visible servers, narrowed by query, with the titles in expanded open.
    // A remote machine's section shows its header alone while nothing is typed; narrowed, only
    // hosts with matching servers show.
    static RowPlan make(const std::vector<Server>& visible, const std::string& query,
                        const std::set<std::string>& expanded,
                        const std::vector<RemoteListing>& remote = {});
    // What tells a server's row apart from the others across updates.
    static std::string rowKey(const Server& server);
};

} // namespace tarnwick
