#include "PortStoreServices.h"

#include "tarnwick/DockerClient.h"
#include "tarnwick/HomeDirectory.h"
#include "tarnwick/NetworkAddress.h"
#include "tarnwick/ProcessReader.h"
#include "tarnwick/ServerScanner.h"
#include "tarnwick/ServerStopper.h"

#include <chrono>

namespace tarnwick {

PortStoreServices PortStoreServices::system() {
    return PortStoreServices{
        [] { return homeDirectory(); },
        [](const std::string& home, bool containers) {
            return ServerScanner::scan(home, containers);
        },
        [] { return NetworkAddress::local(); },
        [] { return Timestamp(std::chrono::system_clock::now()); },
        [](const Server& server, const std::vector<Server>& others) {
            return ServerStopper::stop(server, others);
        },
        [](const Server& server) { return ServerStopper::forceStop(server); },
        [](pid_t pid) { return ProcessReader::isAlive(pid); },
        [](pid_t pid) { return ServerStopper::isSelfOrAncestor(pid); },
        [](const Container& container) { return DockerClient::stop(container); },
        [](const Container& container) { return DockerClient::restart(container); },
        Desktop::system(),
    };
}

} // namespace tarnwick
