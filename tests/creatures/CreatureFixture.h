#pragma once
// A flat grass world of 80 x 32 x 80 cells with nothing but a player standing in its middle,
// for creatures to spawn into, walk and fight. Frames run at a fixed 1/30 s.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "creatures/IEnemy.h"
#include "creatures/IStatus.h"
#include "creatures/IStatusMachine.h"
#include "creatures/StatusExtension.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/settings/Settings.h"
#include "survival/PlayerInfo.h"
#include "survival/PlayerInfoExtensions.h"
#include "world/BlockGrid.h"
#include "world/BlockId.h"
#include "world/World.h"

namespace creaturetest {

// The player's vitals as a creature's hit finds them.
class TestPlayer : public engine::Component, public PlayerInfo {
public:
    int hp = 0;
    int hits = 0;
    int blood() const override { return 1000; }
    int attack() const override { return 1; }
    int defense() const override { return 0; }
    int currentBlood() const override { return hp; }
    void setCurrentBlood(int value) override { hp = value; }
    void OnDamaged(bool) override { ++hits; }
};

class CreatureWorld : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 30.0f;
    static constexpr int kGround = 5;  // creatures stand at y 5 on grass filling y 0..4

    engine::Runtime rt;
    World* world = nullptr;
    engine::GameObject* player = nullptr;
    TestPlayer* vitals = nullptr;

    void SetUp() override {
        engine::Settings::SetInt("GameMode", 0);
        IEnemy::player = nullptr;
        world = engine::GameObject::Create("World")->AddComponent<World>([](World& w) {
            w.worldWidth = 5;
            w.worldHeight = 2;
        });
        world->CancelInvoke();  // no generation passes: the test shapes the grid itself
        world->StopAllRoutines();
        world->setEnabled(false);  // nor streaming: no chunks are needed
        world->world = std::make_shared<BlockGrid>(80, 32);
        Fill({0, 0, 0}, {79, kGround - 1, 79}, BlockId::Grass);
        player = engine::GameObject::Create("player");
        vitals = player->AddComponent<TestPlayer>();
        PlacePlayer({40.5f, kGround, 40.5f});
        engine::Random::InitState(1234);
    }
    void TearDown() override { engine::Settings::SetInt("GameMode", 0); }

    void Fill(glm::ivec3 a, glm::ivec3 b, BlockId id) {
        for (int x = a.x; x <= b.x; ++x)
            for (int y = a.y; y <= b.y; ++y)
                for (int z = a.z; z <= b.z; ++z) world->world->TrySetBlock(x, y, z, blocks::Id(id));
    }
    void PlacePlayer(glm::vec3 at, glm::vec3 facing = {0, 0, 1}) {
        player->transform()->setPosition(at);
        player->transform()->LookAt(at + facing);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Frame(kDt);
    }
    void Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f)); }

    // A creature made as a template makes it; placed at `at` after its spawn step has run.
    IEnemy* MakeCreature(bool friendly, glm::vec3 at, int attacks = 7, float attackDistance = 2) {
        engine::GameObject* obj = engine::GameObject::Create(friendly ? "animal" : "monster");
        IEnemy* e = obj->AddComponent<IEnemy>([&](IEnemy& c) {
            c.friendly = friendly;
            c.attacks = attacks;
            c.attackDistance = attackDistance;
            c.maxBlood = 30;
        });
        Frames(1);  // Start: the machine enters its first idle spell, the creature settles
        e->transform()->setPosition(at);
        return e;
    }
    static std::string StatusOf(const IEnemy* e) {
        return e->_statusMachine && e->_statusMachine->currentStatus
                   ? StatusExtension::GetStatusName(*e->_statusMachine->currentStatus)
                   : "";
    }
    // Runs frames until the creature's status is `name`; false after `maxSeconds`.
    bool RunUntilStatus(IEnemy* e, const std::string& name, float maxSeconds) {
        for (int i = 0; i < static_cast<int>(maxSeconds / kDt); ++i) {
            if (StatusOf(e) == name) return true;
            Frames(1);
        }
        return StatusOf(e) == name;
    }
    // The cell centre a creature stands on at ground level.
    static glm::vec3 Ground(float x, float z) { return {x, static_cast<float>(kGround), z}; }
};

}  // namespace creaturetest
