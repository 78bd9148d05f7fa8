#include "model/PortStoreServices.h"

#include "tarnwick/engines/DockerClient.h"
#include "tarnwick/naming/HomeDirectory.h"
#include "tarnwick/net/NetworkAddress.h"
#include "tarnwick/remote/RemoteMachine.h"
#include "tarnwick/scan/ListenerMemorySlot.h"
#include "tarnwick/scan/ProcessReader.h"
#include "tarnwick/scan/ServerScanner.h"
#include "tarnwick/stop/ServerStopper.h"

#include <chrono>
#include <memory>

namespace tarnwick {

PortStoreServices PortStoreServices::system() {
    // Shared by every engine exchange these services start, and kept alive by each of them.
    const auto cancellation = std::make_shared<Cancellation>();
    // What each scan learned, for the next to start from: a refresh with nothing changed then
    // costs a small part of a full scan. A scan left running when given up on keeps its own.
    const auto memory = std::make_shared<ListenerMemorySlot>();
    // What the engines listed last: a listing that fails or comes late keeps their containers.
    const auto listings = std::make_shared<EngineListings>();
    PortStoreServices services{
        [] { return homeDirectory(); },
        [cancellation, memory, listings](const std::string& home, bool containers) {
            auto lease = memory->take();
            auto list = ServerScanner::scan(home, containers, cancellation.get(), &lease.memory,
                                            listings.get());
            memory->put(std::move(lease));
            return list;
        },
        [] { return NetworkAddress::local(); },
        [] { return Timestamp(std::chrono::system_clock::now()); },
        [](const Server& server, const std::vector<Server>& others) {
            return ServerStopper::stop(server, others);
        },
        [](const Server& server) { return ServerStopper::forceStop(server); },
        [](pid_t pid) { return ProcessReader::isAlive(pid); },
        [](const Server& server, const std::vector<Server>& others) {
            return ServerStopper::terminate(server, others);
        },
        [](const Server& server) { return ServerStopper::isListening(server); },
        [](pid_t pid) { return ServerStopper::isSelfOrAncestor(pid); },
        [cancellation](const Container& container) {
            return DockerClient::stop(container, cancellation.get());
        },
        [cancellation](const Container& container) {
            return DockerClient::restart(container, cancellation.get());
        },
        Desktop::system(),
        [cancellation] { cancellation->cancel(); },
        std::chrono::milliseconds(10000),
    };
    // Each call makes its own RemoteMachine: the shared connection is ssh's (its socket in the
    // runtime directory), not an object's. Listings, forwards and stops end when the program
    // quits; disconnecting at quit must still run, so it is not cancelled.
    const auto machine = [cancellation](const std::string& host, bool cancellable) {
        RemoteMachine::Options options;
        if (cancellable) options.cancellation = cancellation.get();
        return RemoteMachine(host, std::move(options));
    };
    services.remote.list = [machine](const std::string& host, const RemoteListing& previous) {
        return machine(host, true).list(previous);
    };
    services.remote.forward = [machine](const std::string& host, std::uint16_t port) {
        return machine(host, true).forward(port);
    };
    services.remote.endForward = [machine](const std::string& host,
                                           const RemoteMachine::Forward& forward) {
        return machine(host, false).endForward(forward);
    };
    services.remote.stop = [machine](const std::string& host, std::uint16_t port, bool force) {
        return machine(host, true).stop(port, force);
    };
    services.remote.disconnect = [machine](const std::string& host) {
        machine(host, false).disconnect();
    };
    return services;
}

} // namespace tarnwick
