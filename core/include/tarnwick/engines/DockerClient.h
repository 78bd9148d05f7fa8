#pragma once

#include "tarnwick/engines/Cancellation.h"
#include "tarnwick/engines/ContainerEngine.h"
#include "tarnwick/engines/EngineListings.h"
#include "tarnwick/records/Container.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A client for container engines that speak the Docker engine API over a Unix socket: one
// HTTP/1.0 exchange per call, no connection reuse. Every failure is an absent or false result.
namespace tarnwick::DockerClient {

constexpr std::size_t receiveBufferSize = 65536;          // bytes a recv call
constexpr std::size_t maximumResponse = 16 * 1024 * 1024; // a larger response is abandoned
constexpr int listingTimeout = 2;                         // seconds the engine may stay silent
constexpr int listingDeadline = 5; // seconds for a whole listing, however the engine answers

// The well-known engine sockets, in the order they are asked.
std::vector<std::string> socketPaths(std::string_view home);

// One exchange: the body of a 2xx response, absent on any failure. The engine may stay silent for
// at most timeoutSeconds at a time (then what arrived is parsed), and the whole exchange ends
// after deadlineSeconds (0: the timeout) whatever the engine does. A cancellation ends it at
// once with no result.
std::optional<std::string> request(std::string_view method, std::string_view path,
                                   const std::string& socket, int timeoutSeconds,
                                   int deadlineSeconds = 0,
                                   const Cancellation* cancellation = nullptr);

// The body of a complete raw HTTP response, chunked transfer decoded; absent unless 2xx.
std::optional<std::string> body(std::string_view response);

// Decodes a chunked body as far as it is well formed; never fails.
std::string decodeChunks(std::string_view chunked);

// The engines behind these sockets that run containers with published TCP ports, each socket
// asked once, each container listed once: their names from /version (empty when it gives none)
// and the processes that serve them; for Podman, every port of a published range from its own
// listing. Engines without such containers are left out. An engine that takes a connection but
// whose listing fails, or comes too late or cut short, is kept, not answered, with the
// containers listings last had for it, marked not current (left out when none are known);
// listings names it among the silent ones either way. A cancellation ends the exchanges at once.
std::vector<ContainerEngine> engines(const std::vector<std::string>& sockets,
                                     const Cancellation* cancellation = nullptr,
                                     EngineListings* listings = nullptr);

// "Podman" when a /version reply names a Podman component or platform, else "Docker" (also for
// a malformed reply, or one nested deeper than a version reply goes).
std::string engineName(std::string_view versionBody);

// The engine a serving process stands for, by its name (/proc/PID/comm): "Podman" for podman,
// "Docker" for dockerd, empty for any other program.
std::string engineNameOfProcess(std::string_view comm);

// One engine's /containers/json reply; empty when any value read has the wrong type, or the reply
// nests deeper or lists more entries than a container list does.
std::vector<Container> parseContainers(std::string_view body, const std::string& socket);

// Whether an id can be placed in a request path as it is: a letter or digit, then letters,
// digits, "_", "." and "-".
bool isSafeID(std::string_view id);

bool stop(const Container& container, const Cancellation* cancellation = nullptr);
bool restart(const Container& container, const Cancellation* cancellation = nullptr);

} // namespace tarnwick::DockerClient
