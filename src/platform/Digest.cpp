/*
 * Hashes bytes with OpenSSL into hexadecimal text and prints JSON in one fixed layout.
 */
#include "platform/Digest.h"

#include <memory>
#include <stdexcept>

#include <openssl/evp.h>

namespace engine {

std::string sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 digest failed");
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // High four bits first: byte 0x3f becomes "3f".
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 0x0f];
    }
    return out;
}

std::string indentedJson(const nlohmann::ordered_json& value) {
    // The false keeps non-ASCII text as UTF-8 instead of escapes; changing any argument here
    // changes digests taken of the text.
    return value.dump(4, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace engine
