// Rich-text markup: colour tags (hex and names), size tags, and text that only looks like a tag.
#include <gtest/gtest.h>

#include "engine/ui/RichText.h"

namespace {

using namespace engine;
using namespace engine::ui;

// Gives one byte for each styled character, with a question mark for anything outside ASCII, so
// positions in the string match indexes into the parsed list.
std::string Plain(const std::vector<StyledChar>& chars) {
    std::string out;
    for (const auto& c : chars) out += c.code < 0x80 ? static_cast<char>(c.code) : '?';
    return out;
}

TEST(RichTextTest, ColourTagsColourTheirCharactersOnly) {
    // The colour and the 14 are the style of text outside any tag; the last argument switches
    // markup on.
    auto chars = ParseRichText("a<color=#EC3BC1>bc</color>d", Color::white(), 14, true);
    ASSERT_EQ(Plain(chars), "abcd");
    EXPECT_EQ(chars[0].color, Color::white());
    EXPECT_EQ(chars[1].color.ToColor32(), (Color32{0xEC, 0x3B, 0xC1, 255}));
    EXPECT_EQ(chars[2].color.ToColor32(), (Color32{0xEC, 0x3B, 0xC1, 255}));
    EXPECT_EQ(chars[3].color, Color::white());
}

TEST(RichTextTest, NestedTagsAndSizesUnwindInOrder) {
    auto chars = ParseRichText("<color=red>r<size=30><color=#00FF0080>g</color>R</size></color>w",
                               Color(1, 1, 1, 0.5f), 14, true);
    ASSERT_EQ(Plain(chars), "rgRw");
    // A tag's alpha is multiplied by the text's 0.5: opaque red gives 127.5, rounded to 128, and
    // the 80 in the green tag is 128, which gives 64.
    EXPECT_EQ(chars[0].color.ToColor32(), (Color32{255, 0, 0, 128})) << "the text's alpha still applies";
    EXPECT_EQ(chars[1].color.ToColor32(), (Color32{0, 255, 0, 64}));
    EXPECT_EQ(chars[1].size, 30);
    // Closing the inner colour brings back the red around it but leaves the size at 30, since that
    // tag is still open. Only the last character is back at 14.
    EXPECT_EQ(chars[2].color.ToColor32(), (Color32{255, 0, 0, 128}));
    EXPECT_EQ(chars[2].size, 30);
    EXPECT_EQ(chars[3].size, 14);
}

TEST(RichTextTest, WhatIsNoWellFormedTagIsShownAsWritten) {
    struct Case {
        const char* text;
        const char* shown;
    };
    // A tag that is accepted disappears from the text even if it is not closed or its value is in
    // quotes. One with a bad value, an unknown name or no matching opening tag stays in the text
    // letter by letter.
    const Case cases[] = {
        {"<b>bold</b> <i>it</i>", "bold it"},
        {"1 < 2 > 0", "1 < 2 > 0"},
        {"<color=#12345>x</color>", "<color=#12345>x</color>"},  // five digits, and a close without open
        {"<color=nosuch>x", "<color=nosuch>x"},
        {"<size=-3>x", "<size=-3>x"},
        {"</b>x", "</b>x"},
        {"<color=red>unclosed", "unclosed"},
        {"<unknown>", "<unknown>"},
        {"<color=\"blue\">q</color>", "q"},
    };
    for (const Case& c : cases) EXPECT_EQ(Plain(ParseRichText(c.text, Color::white(), 14, true)), c.shown) << c.text;
    EXPECT_EQ(Plain(ParseRichText("<b>x</b>", Color::white(), 14, false)), "<b>x</b>") << "markup off";
}

TEST(RichTextTest, ColourValues) {
    struct Case {
        const char* value;
        std::optional<Color32> expected;
    };
    // Three digits are each doubled, so the A in #F0A becomes AA, which is 170. Eight digits add
    // an alpha, where 80 is 128. Names ignore case, and green is the half-bright 0, 128, 0.
    const Case cases[] = {
        {"#4AA3DB", Color32{0x4A, 0xA3, 0xDB, 255}}, {"#4aa3db80", Color32{0x4A, 0xA3, 0xDB, 128}},
        {"#F0A", Color32{255, 0, 170, 255}},          {"green", Color32{0, 128, 0, 255}},
        {"Yellow", Color32{255, 255, 0, 255}},        {"#GG0000", std::nullopt},
        {"", std::nullopt},                            {"#", std::nullopt},
    };
    for (const Case& c : cases) {
        auto got = ParseRichTextColor(c.value);
        // This has to be an ASSERT: it ends the test on a mismatch, so the expected value is read
        // below only when there is one.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.value;
        if (got) {
            EXPECT_EQ(got->ToColor32(), *c.expected) << c.value;
        }
    }
}

TEST(RichTextTest, Utf8DecodingReplacesBrokenSequences) {
    EXPECT_EQ(DecodeUtf8("中a"), std::u32string(U"中a"));
    // Two bytes of a three-byte character give two replacement characters, one for each byte, not
    // one for the whole sequence.
    EXPECT_EQ(DecodeUtf8("\xE4\xB8"), std::u32string(U"\uFFFD\uFFFD")) << "cut short";
    EXPECT_EQ(DecodeUtf8("\xFFz"), std::u32string(U"\uFFFDz"));
    // E4 announces two continuation bytes, but z is not one. Only the E4 is replaced and decoding
    // goes on at the very next byte, so both letters survive.
    EXPECT_EQ(DecodeUtf8("\xE4zz"), std::u32string(U"\uFFFDzz")) << "continuation missing";
}

}  // namespace
