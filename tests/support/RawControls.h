#pragma once
// Whether text still holds a raw control character (C0 other than the allowed line break,
// DEL, or C1 in UTF-8): what a forged answer must never bring into a log line or a stored value.
#include <string_view>

#include "engine/platform/Debug.h"

namespace testsupport {

inline bool HasRawControl(std::string_view text, bool lineBreaksAllowed = false) {
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n' && lineBreaksAllowed) continue;
        if (c < 0x20 || c == 0x7F) return true;
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(text[i + 1]) <= 0x9F)
            return true;
    }
    return false;
}

// The first captured log line that holds one, or nullptr.
inline const engine::LogEntry* FirstLineWithRawControl(const engine::LogCapture& log, bool lineBreaksAllowed = false) {
    for (const auto& entry : log.entries())
        if (HasRawControl(entry.message, lineBreaksAllowed)) return &entry;
    return nullptr;
}

}  // namespace testsupport
