/*
 * Checks UTF-8 repair and validation against one table of byte strings. Each repaired text must
 * match its row exactly and be valid itself, and an input may count as valid only if repair leaves
 * it unchanged.
 */
#include "engine/http/Utf8.h"

#include <gtest/gtest.h>

namespace {

using engine::utf8::IsValid;
using engine::utf8::ToValid;

TEST(Utf8Test, ReplacesEachMaximalBadSubpartOnce) {
    // E4 B8 is a proper start of a character, so both bytes share one U+FFFD. In E0 80 AF the 80
    // may not follow E0, so each byte is replaced separately.
    struct Case {
        std::string in;
        std::string out;
        const char* what;
    } cases[] = {
        {"上海", "上海", "valid Chinese"},
        {"a\xF0\x9F\x98\x80z", "a\xF0\x9F\x98\x80z", "valid four-byte"},
        {std::string("a\0b", 3), std::string("a\0b", 3), "NUL is valid"},
        {"\xC0\xAF", "\uFFFD\uFFFD", "overlong slash: both bytes bad"},
        {"\xE0\x80\xAF", "\uFFFD\uFFFD\uFFFD", "overlong three-byte"},
        {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD", "surrogate"},
        {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD", "above U+10FFFF"},
        {"\xE4\xB8", "\uFFFD", "cut short at the end"},
        {"\xE4\xB8z", "\uFFFDz", "cut short before ASCII"},
        {"\xFF\xFE", "\uFFFD\uFFFD", "never a lead byte"},
        {"\x80", "\uFFFD", "lone continuation"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToValid(c.in), c.out) << c.what;
        EXPECT_TRUE(IsValid(ToValid(c.in))) << c.what;
        EXPECT_EQ(IsValid(c.in), c.in == c.out) << c.what;
    }
}

}  // namespace
