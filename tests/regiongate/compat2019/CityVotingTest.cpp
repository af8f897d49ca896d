// The Compat2019 weighted vote: tallies, averages, the leading city and the best single answer.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "regiongate/compat2019/CityVoting.h"

namespace compat2019 {
namespace {

// Builds a valid answer with just the fields the vote uses; the others keep their defaults.
VerificationDetail Answer(const std::string& source, const std::string& city, float confidence) {
    VerificationDetail d;
    d.source = source;
    d.city = city;
    d.confidence = confidence;
    d.isValid = true;
    return d;
}

// The weight function handed to TallyVotes. Z weighs 0 to reach the weightless cases, and a source
// that is not listed weighs 1.
int Weight(const std::string& source) {
    static const std::map<std::string, int> weights = {{"A", 3}, {"B", 2}, {"C", 1}, {"D", 2}, {"Z", 0}};
    auto it = weights.find(source);
    return it == weights.end() ? 1 : it->second;
}

TEST(Compat2019CityVotingTest, TalliesWeightsAndWeightedConfidencePerNormalisedCity) {
    // 北京市 normalises to 北京, so A and C share one vote: 3 + 1 = 4, with a confidence total of 0.85
    // x 3 + 0.7 = 3.25. 杭州 gets 2 + 1 = 3. Votes stand in the order in which their cities first
    // appear.
    auto votes = TallyVotes({Answer("A", "北京", 0.85f), Answer("B", "杭州", 0.8f), Answer("C", "北京市", 0.7f),
                             Answer("unknown", "杭州", 0.5f)},
                            Weight);
    ASSERT_EQ(votes.size(), 2u);
    EXPECT_EQ(votes[0].city, "北京");
    EXPECT_EQ(votes[0].count, 4);
    EXPECT_FLOAT_EQ(votes[0].totalConfidence, 0.85f * 3 + 0.7f);
    EXPECT_EQ(votes[0].sources, (std::vector<std::string>{"A", "C"}));
    ASSERT_EQ(votes[0].details.size(), 2u);
    EXPECT_EQ(votes[0].details[1].city, "北京市") << "the detail is kept as it came";
    EXPECT_EQ(votes[1].city, "杭州");
    EXPECT_EQ(votes[1].count, 3) << "an unknown source weighs 1";
    // The average divides by the summed weight, not by the number of answers: (1.6 + 0.5) / 3 =
    // 0.7.
    EXPECT_FLOAT_EQ(AverageConfidence(votes[1]), (0.8f * 2 + 0.5f) / 3);
}

struct LeadCase {
    const char* name;
    std::vector<VerificationDetail> answers;
    std::string winner;
};
void PrintTo(const LeadCase& c, std::ostream* os) { *os << c.name; }

class Compat2019LeadingVoteTest : public ::testing::TestWithParam<LeadCase> {};

TEST_P(Compat2019LeadingVoteTest, PicksTheCity) {
    const LeadCase& c = GetParam();
    auto votes = TallyVotes(c.answers, Weight);
    const CityVote* lead = ChooseLeadingVote(votes);
    ASSERT_NE(lead, nullptr);
    EXPECT_EQ(lead->city, c.winner) << c.name;
}

// Weight is compared before confidence: 上海 with 3 at 0.1 beats 宁波 with 1 at 0.9. B and D both
// weigh 2, so between them the average decides, and after that the order of the tally.
INSTANTIATE_TEST_SUITE_P(
    Cases, Compat2019LeadingVoteTest,
    ::testing::Values(
        LeadCase{"the larger count wins", {Answer("C", "宁波", 0.9f), Answer("A", "上海", 0.1f)}, "上海"},
        LeadCase{"equal counts: the higher average, even when tallied second",
                 {Answer("D", "杭州", 0.75f), Answer("B", "宁波", 0.8f)},
                 "宁波"},
        LeadCase{"a full tie goes to the first tallied", {Answer("B", "杭州", 0.8f), Answer("D", "宁波", 0.8f)}, "杭州"},
        LeadCase{"weightless answers still name a city", {Answer("Z", "宁波", 0.8f)}, "宁波"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// With a count of 0 the average would be 0 / 0; it has to be 0, since NaN would fail this check
// and spoil comparisons between votes.
TEST(Compat2019CityVotingTest, AVoteWithoutWeightAveragesZero) {
    auto votes = TallyVotes({Answer("Z", "宁波", 0.8f)}, Weight);
    EXPECT_EQ(votes[0].count, 0);
    EXPECT_FLOAT_EQ(AverageConfidence(votes[0]), 0);
    EXPECT_EQ(ChooseLeadingVote({}), nullptr);
}

// No weights are passed here, so the answers compare by their own confidence alone. An answer has
// to be above 0 and above the best so far, which is why b stays ahead of c at 0.8.
TEST(Compat2019CityVotingTest, TheBestSingleAnswerHasTheHighestConfidence) {
    std::vector<VerificationDetail> answers = {Answer("C", "a", 0.5f), Answer("B", "b", 0.8f), Answer("D", "c", 0.8f)};
    ASSERT_NE(BestSingleDetail(answers), nullptr);
    EXPECT_EQ(BestSingleDetail(answers)->city, "b") << "the first on ties";
    EXPECT_EQ(BestSingleDetail({Answer("C", "a", 0)}), nullptr) << "confidence 0 is never chosen";
    EXPECT_EQ(BestSingleDetail({}), nullptr);
}

}  // namespace
}  // namespace compat2019
