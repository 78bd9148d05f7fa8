#pragma once

#include <cstdint>
#include <string>

// Whether something on 127.0.0.1:port takes a connection.
bool acceptsConnections(std::uint16_t port);

// The body of GET / from 127.0.0.1:port over HTTP/1.0; empty when nothing answered within 10 s.
std::string httpGet(std::uint16_t port);
