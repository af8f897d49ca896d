/*
 * Words the place of a value and throws the shape errors. A path is a chain of parent pointers,
 * walked only when an error is built.
 */
#include "engine/json/JsonRead.h"

#include "engine/json/JsonError.h"

namespace engine::json {

// Recursing before adding its own step puts the outermost step first; the root, which has no
// parent, adds nothing.
void Path::Append(std::string& out) const {
    if (parent_ == nullptr) return;
    parent_->Append(out);
    if (member_ != nullptr) {
        if (!out.empty()) out += '.';
        out += member_;
        return;
    }
    out += '[' + std::to_string(index_) + ']';
}

std::string Path::ToString() const {
    std::string out;
    Append(out);
    return out.empty() ? "top level" : out;
}

void Fail(const Path& path, std::string_view problem) {
    throw JsonError("JSON value at " + path.ToString() + ": " + std::string(problem));
}

void FailShape(const Path& path, std::string_view expected, Reader::Kind found) {
    Fail(path, "expected " + std::string(expected) + ", found " + KindName(found));
}

void FailShape(Reader& reader, const Path& path, std::string_view expected) {
    // The kind must be taken before Skip moves past the value.
    Reader::Kind found = reader.Peek();
    reader.Skip();
    FailShape(path, expected, found);
}

}  // namespace engine::json
