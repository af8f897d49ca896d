#pragma once
// Streams compact JSON (no white space) into a string; callers emit well-nested calls.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::json {

class Writer {
public:
    explicit Writer(std::string& out) : out_(out) {}

    void BeginObject();
    void EndObject();
    // The member name; the next call writes its value.
    void Key(std::string_view name);
    void BeginArray();
    void EndArray();

    void Null();
    void Bool(bool value);
    void Int(std::int64_t value);
    void Uint(std::uint64_t value);
    // Shortest text that reads back as the same float; integral values keep a ".0".
    void Float(float value);
    void Double(double value);
    // Invalid UTF-8 is replaced by U+FFFD so the output always parses.
    void String(std::string_view text);
    // Writes the separator due before a value and hands out the text, for a codec that
    // appends one whole value itself.
    std::string& RawValue();

private:
    // Writes the comma before a value when one is due.
    void Separate();
    template <class Number>
    void WriteNumber(Number value);
    template <class Real>
    void WriteReal(Real value);
    void Open(char bracket);
    void Close(char bracket);

    std::string& out_;
    std::vector<bool> hasItems_;  // per open container: a value was written
    bool afterKey_ = false;
};

}  // namespace engine::json
