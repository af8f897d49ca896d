/*
 * Pins down the UTF-8 text helpers: lower-casing, white space, counting, searching, replacing and
 * the escaping of control characters. Malformed bytes run through the cases as a common rule: they
 * pass unchanged and do not stop the work on the text around them.
 */
#include "regiongate/common/TextRules.h"

#include <gtest/gtest.h>

namespace {

namespace text = regiongate::text;

// Each letter maps to a single letter, so "İ" becomes a plain "i" without a combining dot.
TEST(TextRulesTest, LowerCaseCoversTheLatinGreekAndCyrillicLetters) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"BEIJING", "beijing"},   {"PEKÍN", "pekín"},     {"ÀÉÎÕÜ×Þ", "àéîõü×þ"}, {"ĀĹŁŃŹŽĸŉſ", "āĺłńźžĸŉſ"},
        {"İ", "i"},               {"Ÿ", "ÿ"},             {"ΑΘΩΪ", "αθωϊ"},       {"МОСКВА ЁЂ", "москва ёђ"},
        {"北京 Xi'An", "北京 xi'an"}, {"\xFFZ", "\xFFz"},
    };
    for (const auto& c : cases) EXPECT_EQ(text::ToLower(c.in), c.out) << c.in;
}

TEST(TextRulesTest, WhiteSpaceIsUnicodes) {
    EXPECT_EQ(text::RemoveWhiteSpace(" a\tb\r\nc\v\fd\u00a0e\u3000f\u2028g\u0085h\u200bi"), "abcdefgh\u200bi");  // ZWSP is no space
    EXPECT_EQ(text::Trim("\u3000 上海 \u00a0"), "上海");
    EXPECT_EQ(text::Trim(" \t "), "");
    EXPECT_EQ(text::Trim("\xFF a \xFE"), "\xFF a \xFE");
}

TEST(TextRulesTest, CountsRangesAndReplaces) {
    EXPECT_EQ(text::CharCount("geolocation-db"), 14u);
    EXPECT_EQ(text::CharCount("上海\xFF"), 3u);
    EXPECT_TRUE(text::ContainsCharIn("abc上", 0x4E00, 0x9FFF));
    // The two bytes are the start of a three-byte character; cut short, they do not count as one
    // in the range.
    EXPECT_FALSE(text::ContainsCharIn("abc\xE4\xB8", 0x4E00, 0x9FFF));
    EXPECT_EQ(text::ReplaceAll("上海市市", "市", ""), "上海");
    // Matches are taken from the left without overlap: the first two letters become "b" and the
    // third stays.
    EXPECT_EQ(text::ReplaceAll("aaa", "aa", "b"), "ba");
    EXPECT_EQ(text::ReplaceAll("abc", "", "x"), "abc");
    EXPECT_EQ(text::RemoveChars("Xi'an-Shi an", " -'"), "XianShian");
}

TEST(TextRulesTest, EscapeControlsLeavesNoWayToStartALineOrATerminalSequence) {
    const std::pair<std::string, std::string> cases[] = {
        {"北京 Beijing-1·", "北京 Beijing-1·"},
        {"a\r\nb\tc", "a\\r\\nb\\tc"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"\x1b[2J\x7f", "\\x1b[2J\\x7f"},
        {"c1 \xc2\x85 \xc2\x9b", "c1 \\u0085 \\u009b"},
        {"sep \xe2\x80\xa8 \xe2\x80\xa9", "sep \\u2028 \\u2029"},
        {"bad \xff byte", "bad \xff byte"},
    };
    // Line breaks matter beyond "\n": U+0085, U+2028 and U+2029 are escaped too. The NUL case
    // gives its length, 7, because a plain literal would end at the NUL.
    for (const auto& [in, out] : cases) EXPECT_EQ(text::EscapeControls(in), out) << in;
}

}  // namespace
