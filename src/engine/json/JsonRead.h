#pragma once
// Shape errors shared by the value readers.
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/json/JsonReader.h"

namespace engine::json {

// Where a value sits in the document; built on the stack and formatted only for errors.
class Path {
public:
    Path() = default;
    Path(const Path& parent, const char* member) : parent_(&parent), member_(member) {}
    Path(const Path& parent, std::size_t index) : parent_(&parent), index_(index) {}

    // "hotbar", "itemList[2].count", or "top level".
    std::string ToString() const;

private:
    void Append(std::string& out) const;

    const Path* parent_ = nullptr;
    const char* member_ = nullptr;
    std::size_t index_ = 0;
};

// Throws JsonError "JSON value at <path>: expected <expected>, found <kind>".
[[noreturn]] void FailShape(const Path& path, std::string_view expected, Reader::Kind found);
// The same for the next value, which is first read past, so that text which does not parse
// says so instead.
[[noreturn]] void FailShape(Reader& reader, const Path& path, std::string_view expected);
// Throws JsonError "JSON value at <path>: <problem>".
[[noreturn]] void Fail(const Path& path, std::string_view problem);

}  // namespace engine::json
