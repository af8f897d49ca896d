#pragma once
// JSON form of Array3D in the general serialiser: nested arrays, x outermost, then y, then z.
// Byte grids take the hand-written paths of ByteGridJson.
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/json/Array3D.h"
#include "engine/json/ByteGridJson.h"
#include "engine/json/JsonValue.h"

namespace engine::json {

namespace detail {

inline constexpr std::size_t kUnknownLength = std::numeric_limits<std::size_t>::max();

// Throws "expected the length of the first row (<expected>), found <found>".
[[noreturn]] void FailLength(const Path& path, std::size_t expected, std::size_t found);
// With the cursor at an item that should not be there: the number of items left in the array.
std::size_t CountRest(Reader& reader, std::size_t index);

// Reads the array at the cursor, calling readItem(i) with the cursor at each item; unless
// `expected` is kUnknownLength the array must have that many items. Returns the count.
template <class ReadItem>
std::size_t ReadArrayOfLength(Reader& reader, std::size_t expected, const Path& path, ReadItem&& readItem) {
    if (reader.Peek() != Reader::Kind::Array) FailShape(reader, path, "an array");
    std::size_t n = 0;
    for (; reader.NextItem(n); ++n) {
        if (n == expected) FailLength(path, expected, n + CountRest(reader, n));
        readItem(n);
    }
    if (expected != kUnknownLength && n != expected) FailLength(path, expected, n);
    return n;
}

}  // namespace detail

template <class T>
struct Codec<Array3D<T>> {
    template <class Policy>
    static void Write(Writer& writer, const Array3D<T>& grid) {
        if constexpr (std::is_same_v<T, std::uint8_t>) {
            WriteByteGrid(writer, grid);
        } else {
            writer.BeginArray();
            for (std::size_t x = 0; x < grid.SizeX(); ++x) {
                writer.BeginArray();
                for (std::size_t y = 0; y < grid.SizeY(); ++y) {
                    writer.BeginArray();
                    for (std::size_t z = 0; z < grid.SizeZ(); ++z) WriteValue<Policy>(writer, grid(x, y, z));
                    writer.EndArray();
                }
                writer.EndArray();
            }
            writer.EndArray();
        }
    }

    // The first row of each level fixes the size; a ragged grid is an error.
    template <class Policy>
    static void Read(Reader& reader, Array3D<T>& grid, const Path& path) {
        using detail::kUnknownLength;
        std::vector<T> cells;
        std::size_t sizeY = kUnknownLength, sizeZ = kUnknownLength;
        std::size_t sizeX = detail::ReadArrayOfLength(reader, kUnknownLength, path, [&](std::size_t x) {
            Path px(path, x);
            sizeY = detail::ReadArrayOfLength(reader, sizeY, px, [&](std::size_t y) {
                sizeZ = ReadRow<Policy>(reader, cells, sizeZ, Path(px, y));
                // Each cell takes two characters at least, which bounds the rest of the grid.
                if (x == 0 && y == 0) cells.reserve(static_cast<std::size_t>(reader.End() - reader.Cursor()) / 2);
            });
        });
        if (sizeX == 0) sizeY = 0;
        if (sizeY == 0) sizeZ = 0;
        grid = Array3D<T>(sizeX, sizeY, sizeZ, std::move(cells));
    }

private:
    template <class Policy>
    static std::size_t ReadRow(Reader& reader, std::vector<T>& cells, std::size_t expected, const Path& path) {
        if constexpr (std::is_same_v<T, std::uint8_t>) {
            if (expected != detail::kUnknownLength && reader.Peek() == Reader::Kind::Array &&
                TryReadByteRow(reader, cells, expected))
                return expected;
        }
        return detail::ReadArrayOfLength(reader, expected, path, [&](std::size_t z) {
            T cell{};
            ReadValue<Policy>(reader, cell, Path(path, z));
            cells.push_back(std::move(cell));
        });
    }
};

}  // namespace engine::json
