/*
 * Formats with std::to_chars, whatever the locale; 32 bytes hold any float.
 */
#include "items/ItemText.h"

#include <charconv>

std::string ShortNumber(float value) {
    char buffer[32];
    // No terminating zero is written, so the string is built from the returned end.
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return {buffer, end};
}
