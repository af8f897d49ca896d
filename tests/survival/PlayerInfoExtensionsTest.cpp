// The shared health rule: lazy initialisation, defence, the death marker, healing, creative mode.
#include <gtest/gtest.h>

#include "engine/settings/Settings.h"
#include "survival/PlayerInfoExtensions.h"

namespace {

using X = PlayerInfoExtensions;

struct Target : PlayerInfo {
    int max = 100, def = 0, current = 0;
    std::vector<bool> reactions;  // the angry flag of every OnDamaged
    int blood() const override { return max; }
    int attack() const override { return 3; }
    int defense() const override { return def; }
    int currentBlood() const override { return current; }
    void setCurrentBlood(int v) override { current = v; }
    void OnDamaged(bool angry) override { reactions.push_back(angry); }
};

class PlayerInfoExtensionsTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Settings::DeleteKey("GameMode"); }
    void TearDown() override { engine::Settings::DeleteKey("GameMode"); }
};

TEST_F(PlayerInfoExtensionsTest, FirstReadInitialisesToFullAndDeathReadsAsZero) {
    Target t;
    t.max = 80;
    EXPECT_EQ(X::GetCurrentBlood(t), 80);
    EXPECT_EQ(t.current, 80);
    t.current = X::DEAD;
    EXPECT_EQ(X::GetCurrentBlood(t), 0);
    EXPECT_EQ(t.current, X::DEAD);
    EXPECT_EQ(X::GetBlood(t), 80);
    EXPECT_EQ(X::GetAttack(t), 3);
}

TEST_F(PlayerInfoExtensionsTest, DamageTable) {
    struct Case {
        int start, defense, damage, expected;
    };
    const Case cases[] = {
        {0, 0, 10, 90},           // a fresh target starts full
        {90, 0, 10, 80},
        {90, 5, 10, 85},          // defence subtracted once
        {90, 5, 5, 89},           // damage equal to the defence costs 1
        {90, 5, 2, 89},           // ... and lower
        {90, 0, 0, 89},           // a zero hit costs 1
        {90, 50, -5, 95},         // healing ignores the defence
        {98, 0, -5, 103},         // and is not clamped here
        {10, 0, 10, X::DEAD},     // exactly 0 is death
        {10, 0, 500, X::DEAD},
        {X::DEAD, 0, 10, X::DEAD},
        {X::DEAD, 0, -50, X::DEAD},  // the dead are not healed
    };
    for (const Case& c : cases) {
        Target t;
        t.current = c.start;
        t.def = c.defense;
        X::OnDamage(t, c.damage);
        EXPECT_EQ(t.current, c.expected) << "start " << c.start << " defence " << c.defense << " damage " << c.damage;
        EXPECT_EQ(t.reactions, std::vector<bool>{true}) << "every hit reacts once, dead or alive";
    }
}

TEST_F(PlayerInfoExtensionsTest, ResetRevivesAndSetBoolSetsWithoutTests) {
    Target t;
    t.current = X::DEAD;
    X::OnResetBlood(t);
    EXPECT_EQ(X::GetCurrentBlood(t), 100);
    X::SetBool(t, 250);
    EXPECT_EQ(t.current, 250);
    X::OnDamage(t, 10, false);
    EXPECT_EQ(t.current, 240);
    EXPECT_EQ(t.reactions, std::vector<bool>{false});
}

TEST_F(PlayerInfoExtensionsTest, CreativeModeHurtsNobodyAndTriggersNoReaction) {
    engine::Settings::SetInt("GameMode", 1);
    Target t;
    t.current = 50;
    X::OnDamage(t, 30);
    X::OnDamage(t, -30);
    EXPECT_EQ(t.current, 50);
    EXPECT_TRUE(t.reactions.empty());
}

}  // namespace
