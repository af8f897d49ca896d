#pragma once
// Parsing and shape errors shared by the value readers.
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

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

// Throws JsonError when the text is not JSON.
nlohmann::json Parse(std::string_view text);
// Throws JsonError "JSON value at <path>: expected <expected>, found <type of found>".
[[noreturn]] void FailShape(const Path& path, std::string_view expected, const nlohmann::json& found);
// Throws JsonError "JSON value at <path>: <problem>".
[[noreturn]] void Fail(const Path& path, std::string_view problem);

}  // namespace engine::json
