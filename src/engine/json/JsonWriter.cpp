/*
 * Builds compact JSON by appending to the caller's string. Values and keys pass through Separate,
 * which decides on the comma from shared state: one flag per open container, and a mark that a key
 * was just written. Begin and End calls must pair up, and each Key needs exactly one value after
 * it.
 */
#include "engine/json/JsonWriter.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/http/Utf8.h"

namespace engine::json {
namespace {
void AppendEscaped(std::string& out, unsigned char c) {
    switch (c) {
        case '"': out += "\\\""; return;
        case '\\': out += "\\\\"; return;
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        case '\t': out += "\\t"; return;
        case '\b': out += "\\b"; return;
        case '\f': out += "\\f"; return;
        default: break;
    }
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
    out += buffer;
}
}  // namespace

void Writer::Separate() {
    // The comma, if due, already went before the key, so the value after the colon gets none.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    // Outside any container there is nothing to separate.
    if (hasItems_.empty()) return;
    if (hasItems_.back()) out_ += ',';
    hasItems_.back() = true;
}

void Writer::Open(char bracket) {
    Separate();
    out_ += bracket;
    hasItems_.push_back(false);
}

void Writer::Close(char bracket) {
    // The parent's flag was set when this container opened, so its next item gets a comma.
    hasItems_.pop_back();
    out_ += bracket;
}

void Writer::BeginObject() { Open('{'); }
void Writer::EndObject() { Close('}'); }
void Writer::BeginArray() { Open('['); }
void Writer::EndArray() { Close(']'); }

void Writer::Key(std::string_view name) {
    String(name);
    out_ += ':';
    // Set only after String has run, because String calls Separate itself and would use up the
    // mark.
    afterKey_ = true;
}

std::string& Writer::RawValue() {
    Separate();
    return out_;
}

void Writer::Null() {
    Separate();
    out_ += "null";
}

void Writer::Bool(bool value) {
    Separate();
    out_ += value ? "true" : "false";
}

template <class Number>
void Writer::WriteNumber(Number value) {
    Separate();
    // Large enough for the longest results, 20 characters for a 64-bit integer and 24 for a
    // double.
    char buffer[32];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out_.append(buffer, end);
}

void Writer::Int(std::int64_t value) { WriteNumber(value); }
void Writer::Uint(std::uint64_t value) { WriteNumber(value); }

// JSON has no NaN or infinities; they are written as the strings the reader accepts back.
template <class Real>
void Writer::WriteReal(Real value) {
    if (std::isnan(value)) return String("NaN");
    if (std::isinf(value)) return String(value > 0 ? "Infinity" : "-Infinity");
    // The search below starts here, so a '.' or 'e' in earlier output does not count: 3 becomes
    // 3.0, while 1e+30 stays.
    std::size_t start = out_.size();
    WriteNumber(value);
    // A number without '.' or exponent would read back as an integer.
    if (out_.find_first_of(".e", start) == std::string::npos) out_ += ".0";
}

void Writer::Float(float value) { WriteReal(value); }
void Writer::Double(double value) { WriteReal(value); }

void Writer::String(std::string_view text) {
    Separate();
    out_ += '"';
    for (std::size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            std::size_t next = i;
            if (utf8::Next(text, next)) {
                // A valid sequence is copied whole, unescaped.
                out_.append(text.substr(i, next - i));
                i = next;
            } else {
                out_ += "\xEF\xBF\xBD";  // one per invalid byte
                ++i;
            }
            continue;
        }
        if (c < 0x20 || c == '"' || c == '\\') AppendEscaped(out_, c);
        else out_ += static_cast<char>(c);
        ++i;
    }
    out_ += '"';
}

}  // namespace engine::json
