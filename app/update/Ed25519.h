#pragma once

#include <string>
#include <string_view>

// Detached Ed25519 signatures, checked with OpenSSL. Keys and signatures travel as base64.
namespace tarnwick::Ed25519 {

// Whether signature is a valid signature of data under the 32-byte public key. Any malformed
// input is simply not valid.
bool verify(std::string_view publicKeyBase64, std::string_view data,
            std::string_view signatureBase64);

// Standard base64 decoding; empty on malformed input.
std::string decodeBase64(std::string_view text);

} // namespace tarnwick::Ed25519
