#pragma once
// Hand-written text paths for byte grids (the saved world's map): they carry most of a save
// file, so writing uses a table of digit texts into one reserved block, and reading scans
// compact rows directly. Both agree exactly with the general per-value form.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/json/Array3D.h"
#include "engine/json/JsonReader.h"
#include "engine/json/JsonWriter.h"

namespace engine::json {

// The grid as nested arrays, x outermost, then y, then z.
void WriteByteGrid(Writer& writer, const Array3D<std::uint8_t>& grid);

// Reads the array at the cursor when it holds exactly `count` plain integers 0..255 ("[1,0,255]",
// white space allowed), appending them to cells. Anything else (another length, a fraction,
// an exponent, a bad value) gives false with the cursor and cells as they were, and the
// caller reads the row the general way, which also words the error.
bool TryReadByteRow(Reader& reader, std::vector<std::uint8_t>& cells, std::size_t count);

}  // namespace engine::json
