/*
 * Hashes the buffer in one OpenSSL call, then spells each digest byte as two hex digits, high half
 * first: 0xAF becomes "af".
 */
#include "world/Sha256.h"

#include <openssl/evp.h>

std::string Sha256Hex(const uint8_t* data, size_t size) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!EVP_Digest(data, size, digest, &length, EVP_sha256(), nullptr)) return {};
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(2 * length);
    for (unsigned int i = 0; i < length; ++i) out += hex[digest[i] >> 4], out += hex[digest[i] & 15];
    return out;
}
