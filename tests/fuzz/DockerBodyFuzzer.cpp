// Raw engine responses: framing, status and chunk decoding must never crash or read out of bounds.
#include "tarnwick/engines/DockerClient.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (const auto body = tarnwick::DockerClient::body(input); body && body->size() > input.size())
        __builtin_trap();
    if (tarnwick::DockerClient::decodeChunks(input).size() > input.size()) __builtin_trap();
    return 0;
}
