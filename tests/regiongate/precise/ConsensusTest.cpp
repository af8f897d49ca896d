// Weighted consensus over the providers' answers, the block decision and the guess from
// the address, with exact figures.
#include <gtest/gtest.h>

#include <set>

#include "regiongate/precise/CityNames.h"
#include "regiongate/precise/Consensus.h"
#include "regiongate/precise/ResultRules.h"

namespace precise {
namespace {
using regiongate::Now;

// Feeds hand-made provider answers into the consensus calculation and checks the chosen city, the
// confidence and the failure messages against figures worked out by hand. An answer finds its
// weight through its apiName, which is matched against the provider names held by the fixture. The
// result can then go to ApplyBlockingLogic, which changes it in place, so the consensus figures
// have to be checked before that call. The data hash and the guess from an address are tested on
// their own, without the fixture.
APIDetail Answer(const std::string& api, const std::string& city, float confidence) {
    APIDetail d;
    d.apiName = api;
    d.city = city;
    d.province = city + "省";
    d.country = "中国";
    d.confidence = confidence;
    d.isValid = true;
    d.timestamp = Now();
    return d;
}

APIProvider Weighted(const std::string& name, float weight) {
    APIProvider p;
    p.name = name;
    p.weight = weight;
    return p;
}

class PreciseConsensusTest : public ::testing::Test {
protected:
    // The 3 is the number of agreeing answers that makes a consensus, and 0.15 is the boost this
    // earns: the mean confidence is multiplied by 1.15. The providers are read at call time, so a
    // test may replace them before calling.
    GeoLocationResult Analyze(const std::vector<APIDetail>& answers) {
        return AnalyzeAndReachConsensus(answers, "1.2.3.4", {providers, mappings, 3, 0.15f}, Now());
    }
    // GoogleTest builds a new fixture object for each test, so a test that replaces or extends
    // this list does not affect the others.
    std::vector<APIProvider> providers = {Weighted("A", 0.9f), Weighted("B", 0.8f), Weighted("C", 0.7f),
                                          Weighted("D", 0.6f)};
    std::vector<CityMapping> mappings = CreateDefaultCityMappings();
    std::vector<std::string> blocked = DefaultBlockedCities();
};

TEST_F(PreciseConsensusTest, FourAnswersForBeijingReachConsensusAndAreBlocked) {
    // The fourth answer is in Latin letters and counts for 北京 only after normalisation. The mean
    // is (0.85 + 0.8 + 0.75 + 0.7) / 4 = 0.775, and the boost makes it 0.89125.
    auto result = Analyze({Answer("A", "北京", 0.85f), Answer("B", "北京", 0.8f), Answer("C", "北京", 0.75f),
                           Answer("D", "Beijing", 0.7f)});
    ASSERT_TRUE(result.success);
    EXPECT_EQ(result.normalizedCity, "北京");
    EXPECT_EQ(result.consensusCount, 4);
    EXPECT_TRUE(result.isConsensusReached);
    EXPECT_FLOAT_EQ(result.confidence, 0.775f * 1.15f);
    EXPECT_NEAR(result.confidence, 0.89125, 1e-6);
    EXPECT_EQ(result.dataSource, "MultiAPI");
    EXPECT_EQ(result.originalCity, "北京");
    EXPECT_EQ(result.province, "北京省");
    EXPECT_EQ(result.apiDetails.size(), 4u);
    EXPECT_EQ(result.rawDataHash.size(), 8u);
    // Blocking halves the confidence in the same object, 0.89125 / 2 = 0.445625, so the unblocked
    // value can no longer be read after this call.
    ApplyBlockingLogic(result, blocked, mappings);
    EXPECT_TRUE(result.isBlocked);
    EXPECT_FALSE(result.accessAllowed);
    EXPECT_NEAR(result.confidence, 0.445625, 1e-6);
    EXPECT_EQ(result.blockedReason, "城市 北京 在屏蔽列表中");
    // Any of the three names is accepted, so the test does not depend on which one is picked.
    EXPECT_TRUE((std::set<std::string>{"其他地区", "未指定", "保密地区"}.count(result.alternativeCity)));
}

TEST_F(PreciseConsensusTest, ATieGoesToTheCityThatAppearedFirst) {
    // With equal weights both cities score (1 + 1) x 0.8 = 1.6 and both have a mean of 0.8, so
    // neither figure can separate them and the order of arrival decides.
    providers = {Weighted("A", 1), Weighted("B", 1), Weighted("C", 1), Weighted("D", 1)};
    auto result = Analyze(
        {Answer("A", "上海", 0.8f), Answer("B", "杭州", 0.8f), Answer("C", "杭州", 0.8f), Answer("D", "上海", 0.8f)});
    EXPECT_EQ(result.normalizedCity, "上海");
    EXPECT_FALSE(result.isConsensusReached);
    EXPECT_EQ(result.consensusCount, 2);
    EXPECT_FLOAT_EQ(result.confidence, 0.8f) << "no boost without consensus";
}

TEST_F(PreciseConsensusTest, ScoreIsTotalWeightTimesMeanConfidence) {
    // 深圳: 0.9 x 0.85 = 0.765; 成都: (0.8 + 0.7) x 0.5 = 0.75 -> 深圳 wins with one answer.
    auto result = Analyze({Answer("B", "成都", 0.5f), Answer("A", "深圳", 0.85f), Answer("C", "成都", 0.5f)});
    EXPECT_EQ(result.normalizedCity, "深圳");
    EXPECT_EQ(result.consensusCount, 1);
    // With 成都 a little surer it overtakes: (0.8 + 0.7) x 0.52 = 0.78.
    result = Analyze({Answer("B", "成都", 0.52f), Answer("A", "深圳", 0.85f), Answer("C", "成都", 0.52f)});
    EXPECT_EQ(result.normalizedCity, "成都");
    // Two answers are below the three needed for consensus, so the mean is reported without the
    // boost.
    EXPECT_FLOAT_EQ(result.confidence, 0.52f);
}

TEST_F(PreciseConsensusTest, EqualScoresGoToTheHigherMeanConfidence) {
    // 1.0 x 0.6 = 0.6 for 甲; 2.0 x 0.3 = 0.6 for 乙; 甲 is surer.
    providers = {Weighted("A", 2), Weighted("B", 1)};
    // 乙城 comes first, so falling back on arrival order would choose it. The tie is exact in
    // floating point too, because 0.6f is precisely twice 0.3f.
    auto result = Analyze({Answer("A", "乙城", 0.3f), Answer("B", "甲城", 0.6f)});
    EXPECT_EQ(result.normalizedCity, "甲城");
}

TEST_F(PreciseConsensusTest, UnknownProvidersWeighOne) {
    EXPECT_FLOAT_EQ(GetAPIWeight(providers, "B"), 0.8f);
    EXPECT_FLOAT_EQ(GetAPIWeight(providers, "nobody"), 1.0f);
    // A second provider named B is appended with another weight, and the lookup must still stop at
    // the first.
    providers.push_back(Weighted("B", 5));
    EXPECT_FLOAT_EQ(GetAPIWeight(providers, "B"), 0.8f) << "the first provider of the name";
}

TEST_F(PreciseConsensusTest, ConfidenceIsClampedToOne) {
    // The mean of 0.95 times 1.15 is 1.0925, which is cut to 1. The differing weights of A, B and
    // C play no part in the confidence, only in the score.
    auto result = Analyze({Answer("A", "天津", 0.95f), Answer("B", "天津", 0.95f), Answer("C", "天津", 0.95f)});
    EXPECT_FLOAT_EQ(result.confidence, 1.0f);
}

TEST_F(PreciseConsensusTest, NoAnswersOrNoScoreIsAFailureResult) {
    auto none = Analyze({});
    EXPECT_FALSE(none.success);
    EXPECT_EQ(none.errorMessage, "没有有效的API结果");
    EXPECT_EQ(none.ip, "1.2.3.4");
    // An answer exists here, but its score is 0.9 x 0 = 0, and a city without a positive score
    // cannot win. The message therefore differs from the one for an empty list.
    auto zero = Analyze({Answer("A", "天津", 0)});
    EXPECT_FALSE(zero.success);
    EXPECT_EQ(zero.errorMessage, "无法确定城市");
}

TEST(PreciseDataHashTest, IsEightUpperHexDigitsThatFollowTheAnswers) {
    auto a = Answer("A", "北京", 0.5f);
    // Copying the answer keeps the timestamp equal, so a changed hash can only come from the city.
    auto b = a;
    b.city = "上海";
    std::string ha = CalculateDataHash({a});
    EXPECT_EQ(ha.size(), 8u);
    EXPECT_EQ(ha.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(ha, CalculateDataHash({a}));
    EXPECT_NE(ha, CalculateDataHash({b}));
}

TEST(PreciseBlockingTest, AllowedCitiesAndFailuresAreLeftAlone) {
    auto mappings = CreateDefaultCityMappings();
    GeoLocationResult ok;
    ok.success = true;
    ok.normalizedCity = "天津";
    ok.confidence = 0.8f;
    ApplyBlockingLogic(ok, DefaultBlockedCities(), mappings);
    EXPECT_FALSE(ok.isBlocked);
    EXPECT_TRUE(ok.accessAllowed);
    EXPECT_FLOAT_EQ(ok.confidence, 0.8f);
    EXPECT_TRUE(ok.blockedReason.empty());
    // The success flag stays at its default, which counts as a failed lookup. 北京 is on the list,
    // yet the result is not marked as blocked, and access stays refused.
    GeoLocationResult failed;
    failed.normalizedCity = "北京";
    ApplyBlockingLogic(failed, DefaultBlockedCities(), mappings);
    EXPECT_FALSE(failed.isBlocked);
    EXPECT_FALSE(failed.accessAllowed);
}

struct InferCase {
    const char* ip;
    bool inferred;
};
void PrintTo(const InferCase& c, std::ostream* os) { *os << '"' << c.ip << '"'; }

class PreciseInferLocationTest : public ::testing::TestWithParam<InferCase> {};

TEST_P(PreciseInferLocationTest, GuessesBeijingForLowFirstParts) {
    auto result = InferLocationFromIP(GetParam().ip, Now());
    ASSERT_EQ(result.has_value(), GetParam().inferred) << GetParam().ip;
    // Rows without a guess end here, because reading through an empty optional is undefined.
    if (!result) return;
    EXPECT_TRUE(result->success);
    EXPECT_EQ(result->normalizedCity, "北京");
    EXPECT_EQ(result->province, "北京");
    EXPECT_EQ(result->country, "中国");
    EXPECT_FLOAT_EQ(result->confidence, 0.1f);
    EXPECT_EQ(result->dataSource, "IPInference");
    EXPECT_EQ(result->ip, GetParam().ip);
}

// A guess needs exactly four parts and a first part from 1 to 126, so 126 passes while 0 and 127
// do not. The twenty-digit part is too large even for a 64-bit integer and has to give no guess
// instead of an exception.
INSTANTIATE_TEST_SUITE_P(Addresses, PreciseInferLocationTest,
                         ::testing::Values(InferCase{"8.8.8.8", true}, InferCase{"1.0.0.1", true},
                                           InferCase{"126.1.1.1", true}, InferCase{"127.0.0.1", false},
                                           InferCase{"0.1.1.1", false}, InferCase{"1.2.3", false},
                                           InferCase{"1.2.3.4.5", false}, InferCase{"x.1.1.1", false},
                                           InferCase{"", false}, InferCase{"::1", false},
                                           InferCase{"99999999999999999999.1.1.1", false}));

}  // namespace
}  // namespace precise
