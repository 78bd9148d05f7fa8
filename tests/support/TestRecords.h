/*
 * Builds records from a few values, leaving the other fields as default construction leaves them.
 */
#pragma once

#include "tarnwick/records/Container.h"
#include "tarnwick/records/Server.h"

#include <string>
#include <vector>

// Small records for tests that need servers and containers without processes behind them.
inline tarnwick::Server testServer(pid_t pid, std::vector<std::uint16_t> ports,
                                   tarnwick::ServerKind kind = tarnwick::ServerKind::server()) {
    tarnwick::Server s;
    s.pid = pid;
    s.ports = std::move(ports);
    s.kind = std::move(kind);
    // The title comes from the pid, so 42 gives "s42" and servers with different pids get
    // different titles.
    s.title = "s" + std::to_string(pid);
    return s;
}

inline tarnwick::Container testContainer(std::string id, std::vector<std::uint16_t> ports) {
    tarnwick::Container c;
    c.id = std::move(id);
    c.ports = std::move(ports);
    return c;
}
