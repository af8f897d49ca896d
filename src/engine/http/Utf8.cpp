#include "engine/http/Utf8.h"

namespace engine::utf8 {
namespace {

struct Lead {
    size_t length;               // 0: never starts a sequence
    unsigned char low, high;     // allowed range of the second byte
};

// The well-formed sequences of the standard: the second byte's range rules out overlong
// forms, surrogates and code points above U+10FFFF.
Lead Classify(unsigned char c) {
    if (c < 0x80) return {1, 0, 0};
    if (c >= 0xC2 && c <= 0xDF) return {2, 0x80, 0xBF};
    if (c == 0xE0) return {3, 0xA0, 0xBF};
    if (c == 0xED) return {3, 0x80, 0x9F};
    if (c >= 0xE1 && c <= 0xEF) return {3, 0x80, 0xBF};
    if (c == 0xF0) return {4, 0x90, 0xBF};
    if (c >= 0xF1 && c <= 0xF3) return {4, 0x80, 0xBF};
    if (c == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

}  // namespace

std::optional<char32_t> Next(std::string_view text, size_t& pos) {
    auto lead = static_cast<unsigned char>(text[pos]);
    Lead form = Classify(lead);
    if (form.length == 1) {
        ++pos;
        return lead;
    }
    if (form.length == 0) {
        ++pos;
        return std::nullopt;
    }
    char32_t cp = lead & (0x7F >> form.length);
    for (size_t i = 1; i < form.length; ++i) {
        if (pos + i >= text.size()) {
            pos += i;  // a cut-short sequence is one bad unit
            return std::nullopt;
        }
        auto c = static_cast<unsigned char>(text[pos + i]);
        unsigned char low = i == 1 ? form.low : 0x80, high = i == 1 ? form.high : 0xBF;
        if (c < low || c > high) {
            pos += i;  // the well-formed start so far is one bad unit; c starts afresh
            return std::nullopt;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    pos += form.length;
    return cp;
}

void Append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool IsValid(std::string_view text) {
    for (size_t pos = 0; pos < text.size();)
        if (!Next(text, pos)) return false;
    return true;
}

std::string ToValid(std::string_view text) {
    if (IsValid(text)) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        auto cp = Next(text, pos);
        Append(out, cp ? *cp : U'\uFFFD');
    }
    return out;
}

}  // namespace engine::utf8
