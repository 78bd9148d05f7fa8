/*
 * Decodes base64 and checks detached Ed25519 signatures through OpenSSL's EVP functions. verify()
 * decodes the key and the signature first and refuses wrong lengths before it makes any OpenSSL
 * object; the data is taken as raw bytes.
 */
#include "update/Ed25519.h"

#include <memory>
#include <openssl/evp.h>

namespace tarnwick::Ed25519 {

std::string decodeBase64(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.remove_suffix(1);
    if (text.empty() || text.size() % 4 != 0) return {};
    // Three bytes for each four characters: a 32-byte key is 44 characters and decodes into 33
    // bytes, the last of which stands for its one '='.
    std::string out(text.size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    if (n < 0) return {};
    // EVP_DecodeBlock counts the padding as zero bytes.
    std::size_t length = static_cast<std::size_t>(n);
    for (auto it = text.rbegin(); it != text.rend() && *it == '='; ++it)
        --length;
    out.resize(length);
    return out;
}

bool verify(std::string_view publicKeyBase64, std::string_view data,
            std::string_view signatureBase64) {
    const auto key = decodeBase64(publicKeyBase64);
    const auto signature = decodeBase64(signatureBase64);
    if (key.size() != 32 || signature.size() != 64) return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char*>(key.data()), key.size()),
        EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                    EVP_MD_CTX_free);
    // Ed25519 does its own hashing, so no digest is named here, and OpenSSL verifies it in a
    // single call with all the data at hand.
    if (!pkey || !context ||
        EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, pkey.get()) != 1)
        return false;
    // Compared with 1 because OpenSSL can report an error with a negative value, which would pass
    // as true.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                            signature.size(), reinterpret_cast<const unsigned char*>(data.data()),
                            data.size()) == 1;
}

} // namespace tarnwick::Ed25519
