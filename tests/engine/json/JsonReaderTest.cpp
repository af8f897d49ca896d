// The pull reader: it takes exactly the texts a standard JSON reader takes, and its numbers,
// strings and error places are those of the text.
#include "engine/json/JsonReader.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <string>

#include "engine/json/JsonError.h"

namespace {
using engine::json::JsonError;
using engine::json::Number;
using engine::json::Reader;

// Exercises the pull reader directly, without records on top. A Reader is set on a text, the
// caller pulls values from it in document order by reading or skipping them, and Finish at the end
// rejects whatever is left over. Accepts runs that sequence and turns a JsonError into false,
// which lets the tests compare verdicts with nlohmann and try extreme depths. The other tests
// check the decoded numbers and strings, the walk through arrays and objects, and the exact
// wording and position of errors.
bool Accepts(std::string_view text) {
    try {
        Reader reader(text);
        reader.Skip();
        reader.Finish();
        return true;
    } catch (const JsonError&) {
        return false;
    }
}

TEST(JsonReaderTest, AcceptsExactlyTheTextsNlohmannAccepts) {
    // Good and bad texts are mixed and carry no expected verdict, since nlohmann supplies it at
    // run time; a new case is just one more string. Some need a second look: a leading UTF-8 byte
    // order mark is accepted, \f and \v are not JSON white space, and 0x7f may stand unescaped
    // because the rule covers control characters below 0x20.
    const std::string cases[] = {
        // values and white space
        "0", "-0", "12", "-12", "1.5", "-0.25", "1e5", "1E+5", "2e-3", "0.0e0", "true", "false", "null",
        "\"\"", "[]", "{}", " \t\r\n[ 1 , 2 ]\n", "{\"a\":{\"b\":[[],{}]},\"c\":null}", "\xEF\xBB\xBF[1]",
        // numbers that are not JSON
        "01", "1.", ".5", "-", "+1", "1e", "1e+", "0x10", "1.e3", "--1", "Infinity", "NaN", "-01",
        // literals and structure
        "tru", "nulll", "True", "[1,]", "[,1]", "[1 2]", "{\"a\"}", "{\"a\":}", "{\"a\":1,}", "{a:1}", "{\"a\" 1}",
        "[", "]", "{", "[1", "{\"a\":1", "", " ", "[1]]", "[1] [2]", "\f[1]", "[\v1]", "{'a':1}", "[1]x",
        // strings
        "\"a\\\"b\\\\c\\/d\\b\\f\\n\\r\\t\"", "\"\\u00e9\\u4E2D\"", "\"\\ud83d\\ude00\"", "\"\\ud83d\"",
        "\"\\ude00\"", "\"\\ud83d\\u0041\"", "\"\\u12\"", "\"\\x41\"", "\"a\tb\"", "\"a\nb\"", "\"\x7f\"",
        "\"正在加载世界\"", "\"\xff\"", "\"\xc0\xaf\"", "\"\xed\xa0\x80\"", "\"\xf4\x90\x80\x80\"", "\"\xe4\xb8\"",
        "\"abc", "\"abc\\", "\"\\u0000\"",
    };
    for (const auto& text : cases) EXPECT_EQ(Accepts(text), nlohmann::json::accept(text)) << text;
}

TEST(JsonReaderTest, NumbersKeepTheirKindAndValue) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* text;
        Number::Type type;
        // Compared as a double, which can't tell 2^64 - 1 from 2^64. For those two cases the type
        // and the shown text make the difference.
        double value;
        const char* shown;
    };
    // The integer cases sit on both sides of the 64-bit limits. 18446744073709551615 is still
    // Unsigned and one more becomes Real; one below the lowest signed value becomes Real too and
    // rounds to -2^63, so it is shown ending in 808.0. Reals out of range are no error at this
    // level: 1e400 reads as infinity and 123456789e-420 as zero. The last two cases need digits
    // and exponent weighed together.
    const Case cases[] = {
        {"0", Number::Type::Unsigned, 0, "0"},
        {"18446744073709551615", Number::Type::Unsigned, 18446744073709551615.0, "18446744073709551615"},
        {"18446744073709551616", Number::Type::Real, 18446744073709551616.0, "18446744073709551616.0"},
        {"-1", Number::Type::Signed, -1, "-1"},
        {"-9223372036854775808", Number::Type::Signed, -9223372036854775808.0, "-9223372036854775808"},
        {"-9223372036854775809", Number::Type::Real, -9223372036854775809.0, "-9223372036854775808.0"},
        {"4.0", Number::Type::Real, 4, "4.0"},
        {"1.5", Number::Type::Real, 1.5, "1.5"},
        {"1e300", Number::Type::Real, 1e300, "1e+300"},
        {"1e400", Number::Type::Real, inf, "inf"},
        {"-1e400", Number::Type::Real, -inf, "-inf"},
        {"123456789e-420", Number::Type::Real, 0, "0.0"},
        {"0.000000000000000000001e330", Number::Type::Real, inf, "inf"},
    };
    for (const auto& c : cases) {
        Reader reader(c.text);
        Number n = reader.ReadNumber();
        reader.Finish();
        EXPECT_EQ(n.type, c.type) << c.text;
        EXPECT_EQ(n.AsDouble(), c.value) << c.text;
        EXPECT_EQ(n.ToString(), c.shown) << c.text;
    }
    // Looks at the integer member itself, since the loop checks this number through its double and
    // its text.
    Reader exact("-9223372036854775808");
    EXPECT_EQ(exact.ReadNumber().signedValue, std::numeric_limits<std::int64_t>::min());
}

TEST(JsonReaderTest, StringsAreDecodedToUtf8) {
    struct Case {
        const char* text;
        // A std::string, because the last case has a zero byte inside that would end a C string;
        // its length of 3 is given explicitly.
        std::string value;
    };
    const Case cases[] = {
        {R"("plain")", "plain"},
        {R"("q\"b\\s\/")", "q\"b\\s/"},
        {R"("\b\f\n\r\t")", "\b\f\n\r\t"},
        {R"("\u00e9\u4e2d")", "\xc3\xa9\xe4\xb8\xad"},
        {R"("\ud83d\ude00")", "\xf0\x9f\x98\x80"},
        {"\"生成植被\"", "生成植被"},
        {R"("a\u0000b")", std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        Reader reader(c.text);
        EXPECT_EQ(reader.ReadString(), c.value) << c.text;
    }
}

TEST(JsonReaderTest, ArraysAndObjectsAreWalkedInOrder) {
    Reader reader(R"( { "a" : [ 1 , 2 ] , "b\u0021" : { } , "c" : [ ] } )");
    std::string key;
    std::string seen;
    // The index starts at zero for each object or array and rises by one per entry. Each value is
    // consumed, by the item loop or by Skip, before the next member is asked for, because the
    // reader goes on from where it stands.
    for (std::size_t i = 0; reader.NextMember(i, key); ++i) {
        seen += key + "=";
        if (reader.Peek() == Reader::Kind::Array) {
            for (std::size_t j = 0; reader.NextItem(j); ++j) seen += reader.ReadNumber().ToString() + ",";
        } else {
            reader.Skip();
        }
        seen += ";";
    }
    reader.Finish();
    // The empty array under "c" ends its loop at once, so nothing stands between "=" and ";".
    EXPECT_EQ(seen, "a=1,2,;b!=;c=;");
}

TEST(JsonReaderTest, SyntaxErrorsNameLineAndColumn) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Lines and columns count from 1. In {"a" 1} the 1 stands in column 6, where the colon was
    // due. In [01] the 0 is a complete number, so the error falls on the 1 in column 3. At the end
    // of the text the column is one past the last character: "[1, 2" has five and reports 6.
    const Case cases[] = {
        {"[1,\n 2,\n x]", "JSON text does not parse: expected a value at line 3, column 2"},
        {"{\"a\" 1}", "JSON text does not parse: expected ':' after the member name at line 1, column 6"},
        {"[1, 2", "JSON text does not parse: expected ',' or ']' at the end of the text (line 1, column 6)"},
        {"[01]", "JSON text does not parse: expected ',' or ']' at line 1, column 3"},
        {"\"a\tb\"", "JSON text does not parse: a control character in a string must be escaped at line 1, column 3"},
        {"[1] 2", "JSON text does not parse: unexpected text after the value at line 1, column 5"},
    };
    for (const auto& c : cases) {
        try {
            Reader reader(c.text);
            reader.Skip();
            reader.Finish();
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const JsonError& e) {
            // Compares the whole message by content, so a change of wording in the reader has to
            // be made here too.
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(JsonReaderTest, SkippingAnyDepthNeedsNoStack) {
    // A million levels would overflow an ordinary call stack if Skip recursed. Arrays and objects
    // are built separately so both kinds of nesting are covered.
    const std::size_t depth = 1'000'000;
    std::string nested = std::string(depth, '[') + std::string(depth, ']');
    EXPECT_TRUE(Accepts(nested));
    std::string objects;
    for (std::size_t i = 0; i < depth; ++i) objects += "{\"a\":";
    objects += "1" + std::string(depth, '}');
    EXPECT_TRUE(Accepts(objects));
    // A million arrays left open must still end in a JsonError at the end of the text.
    EXPECT_FALSE(Accepts(std::string(depth, '[')));
}

}  // namespace
