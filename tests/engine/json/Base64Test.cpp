/*
 * Checks the Base64 encoder and decoder with known pairs, round trips and malformed text. Decoding
 * returns an optional: empty text gives an empty vector, while bad text gives no value at all.
 */
#include "engine/json/Base64.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {
using engine::json::Base64Decode;
using engine::json::Base64Encode;

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

struct KnownPair {
    std::vector<std::uint8_t> bytes;
    std::string text;
};

TEST(Base64Test, KnownPairsEncodeAndDecode) {
    const KnownPair cases[] = {
        {Bytes(""), ""},
        {Bytes("f"), "Zg=="},
        {Bytes("fo"), "Zm8="},
        {Bytes("foo"), "Zm9v"},
        {Bytes("foob"), "Zm9vYg=="},
        {Bytes("fooba"), "Zm9vYmE="},
        {Bytes("foobar"), "Zm9vYmFy"},
        {{5, 13, 14, 15, 5, 23, 24, 1, 2}, "BQ0ODwUXGAEC"},  // the default quick bar
        {{0xFF, 0xFE, 0xFD}, "//79"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Base64Encode(c.bytes), c.text);
        EXPECT_EQ(Base64Decode(c.text), c.bytes) << c.text;
    }
}

TEST(Base64Test, EveryByteValueRoundTrips) {
    std::vector<std::uint8_t> all(256);
    std::iota(all.begin(), all.end(), 0);
    // Three lengths in a row cover each kind of ending: 254 leaves two bytes over and needs one
    // padding sign, 255 needs none, and 256 leaves one byte over and needs two.
    for (std::size_t length : {254, 255, 256}) {
        std::vector<std::uint8_t> bytes(all.begin(), all.begin() + static_cast<long>(length));
        EXPECT_EQ(Base64Decode(Base64Encode(bytes)), bytes) << length;
    }
}

TEST(Base64Test, WhiteSpaceIsSkipped) {
    EXPECT_EQ(Base64Decode(" Zm9v\r\nYmFy\n"), Bytes("foobar"));
    // White space may even split the padding.
    EXPECT_EQ(Base64Decode("Zg= =\n"), Bytes("f"));
}

TEST(Base64Test, MalformedTextIsRejected) {
    // Padding is required and must be exact, nothing may follow it, and the "-" of the URL
    // alphabet is not accepted.
    for (std::string_view text : {"Z", "Zg", "Zg=", "Zm9", "Zm9v!", "Zg==Zg==", "=Zg=", "Zm8==", "Zm9v=", "====", "Z===", "Zm-v"})
        EXPECT_FALSE(Base64Decode(text).has_value()) << text;
}

}  // namespace
