/*
 * Converts bytes to padded Base64 text and back. Encoding turns three bytes into four characters.
 * Decoding looks each character up in a 256-entry table built at compile time, gathers the six-bit
 * values into groups of four and emits three bytes per full group. Bad characters or wrong padding
 * give an empty optional, not an exception.
 */
#include "engine/json/Base64.h"

#include <array>

namespace engine::json {
namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// The markers are negative so that they cannot clash with the sextet values 0 to 63 in the decode
// table.
constexpr int kInvalid = -1;
constexpr int kPad = -2;
constexpr int kSpace = -3;

constexpr std::array<int, 256> MakeDecodeTable() {
    std::array<int, 256> table{};
    table.fill(kInvalid);
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
    table['='] = kPad;
    for (char c : {' ', '\t', '\r', '\n'}) table[static_cast<unsigned char>(c)] = kSpace;
    return table;
}
constexpr std::array<int, 256> kDecode = MakeDecodeTable();
}  // namespace

std::string Base64Encode(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        for (int shift : {18, 12, 6, 0}) out += kAlphabet[(n >> shift) & 63];
    }
    std::size_t rest = bytes.size() - i;
    if (rest == 0) return out;
    // One or two bytes are left. The single byte 0x4D gives sextets 19 and 16, so the text is
    // "TQ==".
    std::uint32_t n = bytes[i] << 16;
    if (rest == 2) n |= bytes[i + 1] << 8;
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
    out += '=';
    return out;
}

std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text) {
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t group = 0;
    int filled = 0;   // sextets in the current group
    int padding = 0;  // '=' seen; only further '=' or space may follow
    for (char c : text) {
        int v = kDecode[static_cast<unsigned char>(c)];
        if (v == kSpace) continue;
        if (v == kInvalid) return std::nullopt;
        if (v == kPad) {
            ++padding;
            continue;
        }
        if (padding > 0) return std::nullopt;
        group = (group << 6) | static_cast<std::uint32_t>(v);
        if (++filled < 4) continue;
        out.push_back(static_cast<std::uint8_t>(group >> 16));
        out.push_back(static_cast<std::uint8_t>(group >> 8));
        out.push_back(static_cast<std::uint8_t>(group));
        group = 0;
        filled = 0;
    }
    // A final group of 2 or 3 sextets carries 1 or 2 bytes and needs 2 or 1 pads.
    if (filled == 1 || (filled == 0 && padding > 0) || (filled > 0 && padding != 4 - filled)) return std::nullopt;
    // Two sextets hold 12 bits, so the low 4 are dropped. Three hold 18, so the first byte starts
    // at bit 10 and the second at bit 2.
    if (filled >= 2) out.push_back(static_cast<std::uint8_t>(group >> (filled == 2 ? 4 : 10)));
    if (filled == 3) out.push_back(static_cast<std::uint8_t>(group >> 2));
    return out;
}

}  // namespace engine::json
