// The plain-record serialiser: the bag's stored form and the validator records' rules.
#include "engine/json/Json.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>

namespace {
using engine::json::JsonError;
using engine::json::RecordFromJson;
using engine::json::RecordToJson;
using Clock = std::chrono::system_clock;

// Checks RecordToJson and RecordFromJson, which use the same BW_JSON_FIELDS lists as the general
// serialiser but follow other rules. Byte lists are written as number arrays, and date-time and
// map fields are left out of the text even when listed. On reading, those left-out fields are
// reset instead of keeping their defaults. The bag records fix the stored text and the order of
// entries, the statistics records fix the rules for left-out fields, and the last test fixes the
// paths in error messages.
struct Entry {
    std::string itemName;
    int count = 0;
    BW_JSON_FIELDS(itemName, count)
};

struct Items {
    std::vector<Entry> itemList;
    BW_JSON_FIELDS(itemList)
};

TEST(JsonRecordTest, BagListHasTheStoredForm) {
    Items items{{{"斧头", 1}, {"木头", 20}}};
    EXPECT_EQ(RecordToJson(items), R"({"itemList":[{"itemName":"斧头","count":1},{"itemName":"木头","count":20}]})");
    // An empty list is still written as [], not dropped.
    EXPECT_EQ(RecordToJson(Items{}), R"({"itemList":[]})");
}

TEST(JsonRecordTest, BagListRoundTripsInOrder) {
    // The first and last entries are equal, so a list that merged or sorted its entries would
    // fail.
    Items items{{{"木剑", 1}, {"生肉", 3}, {"木剑", 1}}};
    auto back = RecordFromJson<Items>(RecordToJson(items));
    ASSERT_EQ(back.itemList.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(back.itemList[i].itemName, items.itemList[i].itemName);
        EXPECT_EQ(back.itemList[i].count, items.itemList[i].count);
    }
}

struct Stats {
    std::string apiName;
    int totalRequests = 0;
    float successRate = 0;
    // Starts at the current time, so finding time_point::min() after reading proves that the
    // reader set it.
    Clock::time_point lastSuccessfulRequest = Clock::now();
    BW_JSON_FIELDS(apiName, totalRequests, successRate, lastSuccessfulRequest)
};

struct Summary {
    int totalVerifications = 0;
    // Starts with one entry for the same reason: an empty map after reading can't be the default.
    std::map<std::string, Stats> apiStats{{"a", {}}};
    Clock::time_point firstVerification = Clock::now();
    std::vector<std::string> sources;
    std::vector<std::uint8_t> raw;
    bool consensusReached = false;
    std::vector<Stats> history;
    // Names apiStats and firstVerification too, though neither reaches the text; the serialiser
    // skips them by type.
    BW_JSON_FIELDS(totalVerifications, apiStats, firstVerification, sources, raw, consensusReached, history)
};

TEST(JsonRecordTest, DateTimesAndMapsAreNeitherWrittenNorRead) {
    Summary summary;
    summary.totalVerifications = 4;
    summary.sources = {"x", "y"};
    summary.raw = {1, 200};
    summary.consensusReached = true;
    // The time of this entry isn't given and stays at its default, so a date-time inside a list
    // element is covered as well.
    summary.history = {{"p", 2, 0.5f}};
    auto text = RecordToJson(summary);
    // The bytes 1 and 200 appear as numbers here, where ToJson would write Base64 text.
    EXPECT_EQ(text, R"({"totalVerifications":4,"sources":["x","y"],"raw":[1,200],"consensusReached":true,)"
                    R"("history":[{"apiName":"p","totalRequests":2,"successRate":0.5}]})");

    auto back = RecordFromJson<Summary>(text);
    EXPECT_EQ(back.totalVerifications, 4);
    EXPECT_EQ(back.sources, summary.sources);
    EXPECT_EQ(back.raw, summary.raw);
    EXPECT_TRUE(back.consensusReached);
    ASSERT_EQ(back.history.size(), 1u);
    EXPECT_EQ(back.history[0].successRate, 0.5f);
    // What was not stored reads as "never" and "absent", not as the type's defaults.
    EXPECT_EQ(back.firstVerification, Clock::time_point::min());
    // The reset also applies to records nested in a list.
    EXPECT_EQ(back.history[0].lastSuccessfulRequest, Clock::time_point::min());
    EXPECT_TRUE(back.apiStats.empty());
}

TEST(JsonRecordTest, MembersNamedLikeSkippedFieldsAreIgnored) {
    // Both values are passed over without being interpreted: the object doesn't fill the map, and
    // the date text doesn't set the time.
    auto back = RecordFromJson<Summary>(R"({"apiStats":{"a":{"apiName":"a"}},"firstVerification":"2020-01-01"})");
    EXPECT_TRUE(back.apiStats.empty());
    EXPECT_EQ(back.firstVerification, Clock::time_point::min());
}

TEST(JsonRecordTest, BadTextThrowsJsonErrorNamingThePlace) {
    struct Case {
        const char* text;
        const char* messagePart;
    };
    // The path joins member names with dots and list positions in brackets, counted from zero: the
    // bad count in the second entry is itemList[1].count. A repeated member is refused even if
    // both values would be valid.
    const Case cases[] = {
        {"{", "does not parse"},
        {"\"text\"", "top level: expected an object, found string"},
        {R"({"itemList":{}})", "itemList: expected an array, found object"},
        {R"({"itemList":[{"itemName":"a","count":1},{"itemName":"b","count":"2"}]})",
         "itemList[1].count: expected an integer, found string"},
        {R"({"itemList":[{"itemName":3}]})", "itemList[0].itemName: expected a string, found number"},
        {R"({"itemList":[7]})", "itemList[0]: expected an object, found number"},
        {R"({"itemList":[{"itemName":"a","count":1,"count":20}]})", "itemList[0].count: the member stands twice"},
        {R"({"itemList":[],"itemList":[{"itemName":"a"}]})", "itemList: the member stands twice"},
    };
    for (const auto& c : cases) {
        try {
            RecordFromJson<Items>(c.text);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const JsonError& e) {
            EXPECT_NE(std::string(e.what()).find(c.messagePart), std::string::npos) << c.text << " -> " << e.what();
        }
    }
}

}  // namespace
