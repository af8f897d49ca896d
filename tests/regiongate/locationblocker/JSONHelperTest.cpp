/*
 * Checks a small text splitter that turns one flat JSON object, or key=value text, into a map of
 * raw strings, and the key lookup over that map. The tables go through Parse, which lists the map
 * in iteration order, so they pin member order along with content. The lookup tests hand the
 * parser's map straight to GetValue, whose case-free match also depends on that order. Malformed
 * text is expected to yield fewer pairs, not an exception.
 */
#include "regiongate/locationblocker/JSONHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/platform/Debug.h"

namespace {

using locationblocker::JSONHelper;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// Iteration follows the source text, not sorted keys: the control character case expects city
// before a key starting with a backslash, which would sort first.
Pairs Parse(const std::string& json) {
    auto map = JSONHelper::ParseSimpleJSON(json);
    return Pairs(map.begin(), map.end());
}

struct ParseCase {
    const char* what;
    std::string json;
    Pairs expected;
};

TEST(JSONHelperTest, ParseSimpleJSONReadsFlatMembersAsRawText) {
    // The text {"a:b":"c"} is cut at its first colon, so the key keeps an unpaired opening quote
    // and the value an unpaired closing one. A bracket that never closes hides the later commas,
    // so the rest of the text joins that value.
    const ParseCase cases[] = {
        {"white space goes, even inside values", R"({ "city" : "Bei jing", "state": "New York" })",
         {{"city", "Beijing"}, {"state", "NewYork"}}},
        {"Unicode white space goes too", "{\"city\":\"Xi\u3000an\u00a0\"}", {{"city", "Xian"}}},
        {"comma inside a string", R"({"a":"x,y","b":1})", {{"a", "x,y"}, {"b", "1"}}},
        {"commas inside nesting", R"({"a":{"b":1,"c":[2,3]},"d":[1,{"e":2}],"f":3})",
         {{"a", R"({"b":1,"c":[2,3]})"}, {"d", R"([1,{"e":2}])"}, {"f", "3"}}},
        {"literals stay text", R"({"n":null,"t":true,"x":-1.5e3})", {{"n", "null"}, {"t", "true"}, {"x", "-1.5e3"}}},
        {"first duplicate wins", R"({"city":"A","city":"B"})", {{"city", "A"}}},
        {"escapes are not decoded", R"({"city":"\u5317\u4eac","q":"x\"y","z":1})",
         {{"city", R"(\u5317\u4eac)"}, {"q", R"(x\"y)"}, {"z", "1"}}},
        {"single quotes unquote", "{'a':'b'}", {{"a", "b"}}},
        {"pair without colon or key is ignored", R"({"solo",:1,"a":2})", {{"a", "2"}}},
        {"first colon splits", R"({"a:b":"c"})", {{"\"a", R"(b":"c")"}}},
        {"empty value", R"({"a":,"b":""})", {{"a", ""}, {"b", ""}}},
        {"empty object", "{}", {}},
        {"empty text", "", {}},
        {"key=value pieces outside an object", "city = Beijing, region=Bei Jing,a=b=c,x", {{"city", "Beijing"}, {"region", "BeiJing"}}},
        {"garbage", "<html>502 Bad Gateway</html>", {}},
        {"truncated object", R"({"city":"Shang)", {}},
        {"unbalanced nesting keeps going", R"({"a":[1,"b":2})", {{"a", R"([1,"b":2)"}}},
        {"control characters are escaped", "{\"city\":\"北京\x1b[2J\x7f\",\"\x1bkey\":1}",
         {{"city", "北京\\x1b[2J\\x7f"}, {"\\x1bkey", "1"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(Parse(c.json), c.expected) << c.what;
}

TEST(JSONHelperTest, LoneQuoteFailsLoudlyAndKeepsWhatWasRead) {
    engine::LogCapture log;
    // A value made of one quote character stops the parse, but the pair stored before it is still
    // returned.
    EXPECT_EQ(Parse(R"({"a":"b","c":"})"), (Pairs{{"a", "b"}}));
    EXPECT_EQ(Parse(R"({"a":"b","c":'})"), (Pairs{{"a", "b"}}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "JSON解析失败: "));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\n原始JSON: {\"a\":\"b\",\"c\":'}"));
}

TEST(JSONHelperTest, HostileShapesStayLinearAndNeverThrow) {
    std::string deep = std::string(100000, '{') + std::string(100000, '}');
    std::string many = "{";
    // Each member brings its own trailing comma, so the city member can be appended directly.
    for (int i = 0; i < 50000; ++i) many += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    many += "\"city\":\"上海\"}";
    EXPECT_TRUE(Parse(deep).empty());
    auto map = JSONHelper::ParseSimpleJSON(many);
    EXPECT_EQ(map.size(), 50001u);
    EXPECT_EQ(JSONHelper::GetValue(map, {"city"}), "上海");
}

TEST(JSONHelperTest, GetValueTriesExactThenCaseFreePerKeyInOrder) {
    // STATE and State differ as exact keys, so neither is dropped as a duplicate and both stay
    // open to the lookup.
    auto map = JSONHelper::ParseSimpleJSON(R"({"STATE":"s1","region":"r","State":"s2","CITY":"Tokyo"})");
    EXPECT_EQ(JSONHelper::GetValue(map, {"State", "region"}), "s2");  // exact beats an earlier case-free match
    EXPECT_EQ(JSONHelper::GetValue(map, {"state", "region"}), "s1");  // case-free, first in order, before the next key
    EXPECT_EQ(JSONHelper::GetValue(map, {"city"}), "Tokyo");
    EXPECT_EQ(JSONHelper::GetValue(map, {"zip", "postal"}), std::nullopt);
    EXPECT_EQ(JSONHelper::GetValue(map, {}), std::nullopt);
}

}  // namespace
