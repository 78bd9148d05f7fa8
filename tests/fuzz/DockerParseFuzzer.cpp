// /containers/json replies: any document either decodes into well-formed containers or into none.
#include "tarnwick/engines/DockerClient.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    for (const auto& container :
         tarnwick::DockerClient::parseContainers(input, "/run/docker.sock")) {
        // A container must carry at least one port, in strictly ascending order: is_sorted lets
        // equal neighbours pass, so adjacent_find rejects them separately. The trap aborts the
        // process, which is how the fuzzer learns that this input broke the rule.
        const auto& ports = container.ports;
        if (ports.empty() || !std::is_sorted(ports.begin(), ports.end()) ||
            std::adjacent_find(ports.begin(), ports.end()) != ports.end() || container.id.empty())
            __builtin_trap();
    }
    return 0;
}
