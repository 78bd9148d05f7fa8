#include "engines/ContainerListReader.h"
#include "tarnwick/engines/DockerClient.h"

#include <algorithm>

namespace tarnwick::DockerClient {

namespace {

bool post(const Container& container, const char* action, int timeoutSeconds,
          const Cancellation* cancellation) {
    // The id goes into the request path as it is, so only plain ids are sent.
    if (!isSafeID(container.id)) return false;
    const auto path = "/containers/" + container.id + "/" + action + "?t=5";
    return request("POST", path, container.socket, timeoutSeconds, timeoutSeconds, cancellation)
        .has_value();
}

} // namespace

std::vector<Container> parseContainers(std::string_view body, const std::string& socket) {
    return ContainerListReader::read(body, socket);
}

bool isSafeID(std::string_view id) {
    const auto alphanumeric = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    };
    // Engines' own rule for names and ids; a leading letter or digit also keeps "." and ".."
    // from turning the request path into a different one.
    return !id.empty() && alphanumeric(id.front()) &&
           std::all_of(id.begin(), id.end(),
                       [&](char c) { return alphanumeric(c) || c == '_' || c == '.' || c == '-'; });
}

bool stop(const Container& container, const Cancellation* cancellation) {
    return post(container, "stop", 15, cancellation);
}
bool restart(const Container& container, const Cancellation* cancellation) {
    return post(container, "restart", 20, cancellation);
}

} // namespace tarnwick::DockerClient
