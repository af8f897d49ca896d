// The Compat2019 city-name rules: normalisation, the Chinese test and the translation table.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "regiongate/compat2019/CityNames.h"

namespace compat2019 {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

TEST(Compat2019CityNamesTest, NormalisingRemovesEverySuffixCharacterAndSpace) {
    Pairs cases = {{"北京市", "北京"},          {"上海 市", "上海"},        {"市中区", "中"},
                   {"  杭州\t", "杭州"},         {"长兴县", "长兴"},          {"Xi an", "Xian"},
                   {"", ""},                     {"未知城市", "未知城"},      {"\u3000成都\u3000", "成都"}};
    for (const auto& [in, out] : cases) EXPECT_EQ(NormalizeCityName(in), out) << in;
}

TEST(Compat2019CityNamesTest, ChineseIsAnyCharacterOfTheThreeBlocks) {
    EXPECT_TRUE(ContainsChinese("Xi'an 西安"));
    EXPECT_TRUE(ContainsChinese("\u3400"));   // extension A
    EXPECT_TRUE(ContainsChinese("\uFA2D"));   // compatibility ideographs
    EXPECT_FALSE(ContainsChinese("Beijing"));
    EXPECT_FALSE(ContainsChinese("\u3001"));  // an ideographic comma is punctuation
    EXPECT_FALSE(ContainsChinese(""));
}

TEST(Compat2019CityNamesTest, TranslationByKeyThenByTheFirstKeyInside) {
    Pairs cases = {
        {"Beijing", "北京"},
        {"Xi'an City", "西安"},              // by substring
        {"Xian", "西安"},
        {"Shanghai Pudong", "上海"},
        {"Suzhou", "苏州"},
        {"Fuzhou", "福州"},
        {"United States", "美国"},
        {"People's Republic of China", "中国"},
        {"beijing", "beijing"},              // keys are case-sensitive
        {"Ningbo", "Ningbo"},                // not in the table
        {"", ""},
        {"Hangzhou, Chengdu", "杭州"},       // the first key in table order, not in the text
        {"Chengdu, Hangzhou", "杭州"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(TranslateToChinese(in), out) << in;
}

}  // namespace
}  // namespace compat2019
