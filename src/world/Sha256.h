#pragma once
// SHA-256 of a byte buffer, as lower-case hex (empty if the crypto library fails); used to
// fingerprint generated grids.
#include <cstddef>
#include <cstdint>
#include <string>

std::string Sha256Hex(const uint8_t* data, size_t size);
