#include "engine/json/ByteGridJson.h"

#include <array>
#include <bit>
#include <cstring>
#include <string>

namespace engine::json {
namespace {

// Each byte's decimal digits followed by a comma, padded to four characters so that every
// cell is one fixed-size copy; `length` counts the digits and the comma.
struct CellText {
    char text[4];
    std::uint8_t length;
};

constexpr std::array<CellText, 256> MakeCellTexts() {
    std::array<CellText, 256> table{};
    for (int v = 0; v < 256; ++v) {
        CellText& cell = table[v];
        int n = 0;
        if (v >= 100) cell.text[n++] = static_cast<char>('0' + v / 100);
        if (v >= 10) cell.text[n++] = static_cast<char>('0' + v / 10 % 10);
        cell.text[n++] = static_cast<char>('0' + v % 10);
        cell.text[n++] = ',';
        cell.length = static_cast<std::uint8_t>(n);
    }
    return table;
}
constexpr std::array<CellText, 256> kCellTexts = MakeCellTexts();

// Ends a list whose items were each written with a trailing comma: that comma becomes the
// closing bracket, and an empty list just gets one.
char* CloseList(char* p, bool empty, char bracket) {
    if (empty) {
        *p++ = bracket;
        return p;
    }
    p[-1] = bracket;
    return p;
}

constexpr bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

const char* SkipSpace(const char* p, const char* end) {
    while (p != end && IsSpace(*p)) ++p;
    return p;
}

char* WriteCell(char* p, std::uint8_t cell) {
    const CellText& text = kCellTexts[cell];
    std::memcpy(p, text.text, sizeof text.text);
    return p + text.length;
}

// Four cells of 0..9 (in the low bytes of `cells`) as "d,d,d,d,".
std::uint64_t FourDigitsText(std::uint64_t cells) {
    cells = (cells | (cells << 16)) & 0x0000FFFF0000FFFFu;
    cells = (cells | (cells << 8)) & 0x00FF00FF00FF00FFu;
    return cells | 0x2C302C302C302C30u;
}

// Eight cells that are all 0..9 (most of a world) written as one sixteen-character block;
// nullptr when one is larger.
char* WriteEightDigits(char* p, const std::uint8_t* cells) {
    if constexpr (std::endian::native != std::endian::little) return nullptr;
    std::uint64_t word;
    std::memcpy(&word, cells, sizeof word);
    // A byte of 10 or more sets its top bit here; carries only ever reject, never accept.
    if (((word | (word + 0x7676767676767676u)) & 0x8080808080808080u) != 0) return nullptr;
    std::uint64_t text[2] = {FourDigitsText(word & 0xFFFFFFFFu), FourDigitsText(word >> 32)};
    std::memcpy(p, text, sizeof text);
    return p + sizeof text;
}

// The cells, each followed by a comma.
char* WriteCells(char* p, const std::uint8_t* cells, std::size_t count) {
    std::size_t z = 0;
    for (; z + 8 <= count; z += 8) {
        if (char* after = WriteEightDigits(p, cells + z)) {
            p = after;
            continue;
        }
        for (std::size_t k = z; k < z + 8; ++k) p = WriteCell(p, cells[k]);
    }
    for (; z < count; ++z) p = WriteCell(p, cells[z]);
    return p;
}

// One plain integer 0..255 at p and the separator after it, white space allowed around; past
// the separator, or nullptr for anything the general path must judge (a fraction, an
// exponent, a leading zero, a larger value, another separator).
inline const char* ReadCell(const char* p, const char* end, std::uint8_t& out, char separator) {
    if (p != end && static_cast<unsigned char>(*p) <= ' ') p = SkipSpace(p, end);
    if (end - p < 4) return nullptr;  // every read below stays within p[0..3]
    unsigned value = static_cast<unsigned char>(p[0]) - '0';
    if (value > 9) return nullptr;
    std::size_t length = 1;
    unsigned digit = static_cast<unsigned char>(p[1]) - '0';
    if (digit <= 9) {
        if (value == 0) return nullptr;
        value = value * 10 + digit;
        length = 2;
        digit = static_cast<unsigned char>(p[2]) - '0';
        if (digit <= 9) {
            value = value * 10 + digit;
            length = 3;
            if (value > 255) return nullptr;
        }
    }
    const char* next = p + length;
    if (*next != separator) {
        if (!IsSpace(*next)) return nullptr;
        next = SkipSpace(next, end);
        if (next == end || *next != separator) return nullptr;
    }
    // Stored last: a byte store may alias the text, and would force the reads above again.
    out = static_cast<std::uint8_t>(value);
    return next + 1;
}

// "d,d,d,d," (four one-digit cells, the common run of air, dirt and stone) read as one
// eight-byte word; past it, or nullptr when the text there is anything else.
const char* ReadFourDigits(const char* p, const char* end, std::uint8_t* out) {
    if constexpr (std::endian::native != std::endian::little) return nullptr;
    if (end - p < 8) return nullptr;
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    // Digits turn into 0..9 in the even bytes, commas into zero in the odd ones.
    std::uint64_t x = word ^ 0x2C302C302C302C30u;
    if ((x & 0xFF00FF00FF00FF00u) != 0) return nullptr;
    if (((x | (x + 0x0076007600760076u)) & 0x0080008000800080u) != 0) return nullptr;
    x = (x | (x >> 8)) & 0x0000FFFF0000FFFFu;
    x = (x | (x >> 16)) & 0x00000000FFFFFFFFu;
    auto four = static_cast<std::uint32_t>(x);
    std::memcpy(out, &four, sizeof four);
    return p + 8;
}

}  // namespace

void WriteByteGrid(Writer& writer, const Array3D<std::uint8_t>& grid) {
    std::string& out = writer.RawValue();
    const std::size_t sizeX = grid.SizeX(), sizeY = grid.SizeY(), sizeZ = grid.SizeZ();
    // Three characters of brackets and comma around every list ("[],"), four per cell at
    // most, and room for the last fixed-size copy.
    const std::size_t bound = 3 + sizeX * (3 + sizeY * (3 + 4 * sizeZ)) + sizeof(CellText::text);
    const std::size_t start = out.size();
    out.resize(start + bound);
    char* p = out.data() + start;
    const std::uint8_t* cell = grid.Data();
    *p++ = '[';
    for (std::size_t x = 0; x < sizeX; ++x) {
        *p++ = '[';
        for (std::size_t y = 0; y < sizeY; ++y) {
            *p++ = '[';
            p = WriteCells(p, cell, sizeZ);
            cell += sizeZ;
            p = CloseList(p, sizeZ == 0, ']');
            *p++ = ',';
        }
        p = CloseList(p, sizeY == 0, ']');
        *p++ = ',';
    }
    p = CloseList(p, sizeX == 0, ']');
    out.resize(static_cast<std::size_t>(p - out.data()));
}

bool TryReadByteRow(Reader& reader, std::vector<std::uint8_t>& cells, std::size_t count) {
    const char* p = reader.Cursor();
    const char* end = reader.End();
    if (count == 0 || p == end || *p != '[') return false;
    const std::size_t base = cells.size();
    cells.resize(base + count);
    std::uint8_t* out = cells.data() + base;
    ++p;
    std::size_t z = 0;
    // Four cells at a time while a comma follows each of them, else one.
    while (z + 4 < count && p != nullptr) {
        if (const char* after = ReadFourDigits(p, end, out + z)) {
            p = after;
            z += 4;
        } else {
            p = ReadCell(p, end, out[z++], ',');
        }
    }
    for (; z + 1 < count && p != nullptr; ++z) p = ReadCell(p, end, out[z], ',');
    if (p != nullptr) p = ReadCell(p, end, out[count - 1], ']');
    if (p == nullptr) {
        cells.resize(base);
        return false;
    }
    reader.Seek(p);
    return true;
}

}  // namespace engine::json
