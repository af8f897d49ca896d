// City-name normalisation and the block-list rule of the precise validator.
#include <gtest/gtest.h>

#include "regiongate/precise/CityNames.h"

namespace precise {
namespace {

// Checks how a raw city name is reduced to the form used for comparison, and how a name is judged
// against a list of blocked cities. Each table row becomes a test of its own and runs with the
// default mappings. Separate tests pass small hand-made mappings or lists where entry order,
// broken bytes or an empty entry decide the outcome. The block check takes the raw name together
// with the mappings, so spellings such as Peking are resolved there as well.
struct NameCase {
    const char* input;
    const char* normalized;
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << '"' << c.input << '"'; }

class PreciseNormalizeCityNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(PreciseNormalizeCityNameTest, GivesTheMappedOrCleanedName) {
    EXPECT_EQ(NormalizeCityName(GetParam().input, CreateDefaultCityMappings()), GetParam().normalized);
}

// A mapping match depends on case: Beijing becomes 北京, while beijing comes back as it was. Names
// without a mapping lose their whitespace, inner spaces included, and one administrative suffix.
// So 某区市 gives 某区 and not 某, and a name that is nothing but a suffix ends up empty.
INSTANTIATE_TEST_SUITE_P(Names, PreciseNormalizeCityNameTest,
                         ::testing::Values(NameCase{"北京市", "北京"}, NameCase{"Peking", "北京"},
                                           NameCase{"Beijing", "北京"}, NameCase{"beijing", "beijing"},
                                           NameCase{"Canton", "广州"}, NameCase{"上海", "上海"},
                                           NameCase{"杭州市", "杭州"}, NameCase{"Xi an", "Xian"},
                                           NameCase{"  深圳市 ", "深圳"}, NameCase{"\u3000Shenzhen\t", "深圳"},
                                           NameCase{"香港特别行政区", "香港"},
                                           NameCase{"延边朝鲜族自治州", "延边朝鲜族"}, NameCase{"昌平区", "昌平"},
                                           NameCase{"大兴县", "大兴"},
                                           // only one suffix goes
                                           NameCase{"某区市", "某区"}, NameCase{"市", ""}, NameCase{"", ""},
                                           NameCase{"Hangzhou", "Hangzhou"}, NameCase{"New  York", "NewYork"}));

TEST(PreciseNormalizeCityNameTest, FirstMatchingMappingWins) {
    // Both entries list Alpha, and 甲 belongs to the first entry while also being an alias in the
    // second, so only the order of the list can decide.
    std::vector<CityMapping> mappings = {
        {"甲", "甲城", "", {"Alpha"}, false},
        {"乙", "乙城", "", {"Alpha", "甲"}, false},
    };
    EXPECT_EQ(NormalizeCityName("Alpha", mappings), "甲城");
    EXPECT_EQ(NormalizeCityName("甲", mappings), "甲城");
    EXPECT_EQ(NormalizeCityName("乙城", mappings), "乙城");
    EXPECT_EQ(NormalizeCityName("alpha", mappings), "alpha") << "mappings compare case-sensitively";
}

TEST(PreciseNormalizeCityNameTest, BrokenUtf8IsKeptRatherThanLost) {
    // The bytes E5 8C start a three-byte character that is never finished. The literal is split
    // because a hex escape takes in every hex digit that follows, and "ab" would otherwise become
    // part of it.
    std::string broken =
        "\xE5\x8C"
        "ab";
    EXPECT_EQ(NormalizeCityName(broken, {}), broken);
}

struct BlockCase {
    const char* city;
    bool blocked;
};
void PrintTo(const BlockCase& c, std::ostream* os) { *os << '"' << c.city << '"'; }

class PreciseBlockListTest : public ::testing::TestWithParam<BlockCase> {};

TEST_P(PreciseBlockListTest, MatchesExactlyOrByContainment) {
    EXPECT_EQ(IsCityInBlockList(GetParam().city, DefaultBlockedCities(), CreateDefaultCityMappings()),
              GetParam().blocked)
        << GetParam().city;
}

// Containment works both ways: 北京朝阳 contains an entry, and 州 is part of one, such as 广州. 市 is
// blocked although it normalises to an empty name, but an empty input is not. Hangzhou has no
// mapping and stays in Latin letters, so it misses the entry that 杭州市 meets.
INSTANTIATE_TEST_SUITE_P(Cities, PreciseBlockListTest,
                         ::testing::Values(BlockCase{"北京", true}, BlockCase{"北京市", true},
                                           BlockCase{"Peking", true}, BlockCase{"北京朝阳", true},
                                           BlockCase{"州", true}, BlockCase{"市", true}, BlockCase{"杭州市", true},
                                           BlockCase{"Hangzhou", false}, BlockCase{"天津", false}, BlockCase{"", false},
                                           BlockCase{"Shanghai", true}, BlockCase{"Chengdu", false},
                                           BlockCase{"上海浦东", true}));

TEST(PreciseBlockListTest, EmptyEntriesMatchNothing) {
    // Every string contains the empty string, so a plain containment check would let the "" entry
    // block 天津. The second call shows that such an entry is passed over and the search goes on to
    // 北京.
    EXPECT_FALSE(IsCityInBlockList("天津", {"", "北京"}, {}));
    EXPECT_TRUE(IsCityInBlockList("北京", {"", "北京"}, {}));
}

TEST(PreciseBlockListTest, DefaultsAreTheFifteenCitiesInOrder) {
    auto cities = DefaultBlockedCities();
    ASSERT_EQ(cities.size(), 15u);
    EXPECT_EQ(cities.front(), "广州");
    EXPECT_EQ(cities[2], "北京");
    EXPECT_EQ(cities.back(), "上海");
}

}  // namespace
}  // namespace precise
