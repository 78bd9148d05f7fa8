#pragma once

#include "tarnwick/records/Container.h"
#include "tarnwick/records/Server.h"

#include <cstdint>
#include <optional>
#include <string>

// Where a server or a container is reached: from this computer, and from other devices on the
// local network. A database is reached at "host:port", everything else at "http://host:port".
// An absent port means the main one.
namespace tarnwick::Addresses {

// "http://localhost:3000", or "localhost:5432" for a database.
std::string local(const Server& server, std::optional<std::uint16_t> port);

// The same at the computer's LAN address; absent when there is none or when the server listens
// on loopback only, so that no other device can reach it.
std::optional<std::string> network(const Server& server, std::optional<std::uint16_t> port,
                                   const std::optional<std::string>& lanAddress);

// "http://localhost:8080" for a container's published port.
std::string local(const Container& container, std::optional<std::uint16_t> port);

// The container at the LAN address, through the engine's server that publishes its ports:
// absent when there is no LAN address or that server listens on loopback only.
std::optional<std::string> network(const Container& container, const Server& engine,
                                   std::optional<std::uint16_t> port,
                                   const std::optional<std::string>& lanAddress);

} // namespace tarnwick::Addresses
