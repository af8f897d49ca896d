/*
 * Checks how creature templates are read from JSON and how a creature's hit shows on the player's
 * screen. The template tests go through the shipped data and through strings written here, with a
 * log capture opened before each read so that errors are recorded as it happens. The last test
 * runs in the flat fixture world and enters the attack status directly, so it need not wait for a
 * creature to walk up.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "CreatureFixture.h"
#include "creatures/AttackStatus.h"
#include "creatures/CreatureData.h"
#include "creatures/HurtFlash.h"
#include "engine/platform/Debug.h"
#include "engine/ui/Image.h"

namespace {

bool Drops(const CreatureTemplate& t, const std::string& item) {
    return std::any_of(t.dropList.begin(), t.dropList.end(), [&](const DropItem& d) { return d.itemName == item; });
}

TEST(CreatureData, TheShippedFileHasAnimalsThatGiveMeatAndMonstersThatGiveMaterials) {
    engine::LogCapture log;
    const CreatureTemplates t = creaturedata::Load();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    // Lower bounds rather than exact counts let creatures be added to the data without touching
    // this test.
    ASSERT_GE(t.friendly.size(), 3u);
    ASSERT_GE(t.hostile.size(), 2u);
    for (const CreatureTemplate& a : t.friendly) {
        EXPECT_TRUE(a.friendly);
        EXPECT_TRUE(Drops(a, "生肉")) << a.name;
        EXPECT_GT(a.runSpeed, a.walkSpeed) << a.name;
    }
    EXPECT_TRUE(std::any_of(t.friendly.begin(), t.friendly.end(), [](const auto& a) { return Drops(a, "皮革"); }));
    for (const CreatureTemplate& m : t.hostile) {
        EXPECT_FALSE(m.friendly);
        EXPECT_GT(m.attacks, 0) << m.name;
        EXPECT_FALSE(m.dropList.empty()) << m.name;
    }
    EXPECT_TRUE(std::any_of(t.hostile.begin(), t.hostile.end(), [](const auto& m) { return Drops(m, "骨头"); }));
}

TEST(CreatureData, AMalformedFileIsNamedAndAMalformedEntryIsSkipped) {
    {
        engine::LogCapture log;
        const CreatureTemplates t = creaturedata::Read("{\"friendly\": [", "config/creatures.json");
        EXPECT_TRUE(t.friendly.empty() && t.hostile.empty());
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "config/creatures.json cannot be read"));
    }
    // The first capture ended with its block, so this one starts without the error of the cut-off
    // text.
    engine::LogCapture log;
    const std::string good = R"({"name": "羊", "walkSpeed": 1, "runSpeed": 2, "maxBlood": 20, "attacks": 0, "defence": 0,
        "attackDistance": 1.5, "dropList": [{"itemName": "生肉", "probability": 1, "count": 1}],
        "model": {"body": [1, 1, 1], "head": [0.5, 0.5, 0.5], "legs": 4, "legLength": 0.5, "legWidth": 0.2,
                  "bodyColor": [1, 1, 1], "headColor": [1, 1, 1], "legColor": [1, 1, 1]}})";
    // The second friendly entry has a text where walkSpeed needs a number, so only index 1 is
    // dropped and its neighbour stays. The same good entry sits in both lists and carries no
    // friendly field: the flag comes from the list it is in.
    const CreatureTemplates t = creaturedata::Read(
        "{\"friendly\": [" + good + ", {\"name\": \"牛\", \"walkSpeed\": \"fast\"}], \"hostile\": [" + good + "]}", "f.json");
    ASSERT_EQ(t.friendly.size(), 1u);
    EXPECT_EQ(t.friendly[0].name, "羊");
    EXPECT_EQ(t.friendly[0].dropList.size(), 1u);
    EXPECT_EQ(t.friendly[0].model.legs, 4);
    ASSERT_EQ(t.hostile.size(), 1u);
    EXPECT_FALSE(t.hostile[0].friendly);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "f.json: friendly[1] skipped"));
}

using creaturetest::CreatureWorld;

TEST_F(CreatureWorld, ACreaturesHitTintsTheScreenRedForAMomentAndNotInCreative) {
    // One cell from the player and within the default reach of 2, so entering the attack status
    // hits at once, without a frame.
    IEnemy* monster = MakeCreature(false, Ground(41.5f, 40.5f));
    engine::Settings::SetInt("GameMode", 1);
    monster->_statusMachine->ChangeStatus(std::make_shared<AttackStatus>(monster));
    EXPECT_EQ(engine::FindObjectOfType<HurtFlash>(), nullptr) << "nobody is hurt in creative";
    engine::Settings::SetInt("GameMode", 0);
    monster->_statusMachine->ChangeStatus(std::make_shared<AttackStatus>(monster));
    auto* flash = engine::FindObjectOfType<HurtFlash>();
    ASSERT_NE(flash, nullptr);
    EXPECT_GT(flash->tint->color.a, 0.3f);
    Seconds(0.5f);
    EXPECT_EQ(flash->tint->color.a, 0.0f);
}

}  // namespace
