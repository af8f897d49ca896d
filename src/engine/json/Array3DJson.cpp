/*
 * Builds the row-length error and counts surplus items by skipping them, so the message can give
 * the row's full length.
 */
#include "engine/json/Array3DJson.h"

#include <string>

namespace engine::json::detail {

void FailLength(const Path& path, std::size_t expected, std::size_t found) {
    Fail(path, "expected the length of the first row (" + std::to_string(expected) + "), found " +
                   std::to_string(found));
}

std::size_t CountRest(Reader& reader, std::size_t index) {
    std::size_t count = 0;
    // The item at the cursor already counts, so the first pass needs no NextItem.
    do {
        reader.Skip();
        ++count;
    } while (reader.NextItem(index + count));
    return count;
}

}  // namespace engine::json::detail
