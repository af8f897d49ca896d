// What creatures cost a frame: the survival scene, headless, with eleven creatures around the
// player (five monsters chasing and striking, six animals wandering, every one with its health
// bar) against the same scene without them. Rounds of frames alternate between the two, so both
// see the same machine load; extra_ms is the median difference in main-thread CPU per frame.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <vector>

#include "../tests/scenes/OpenGround.h"
#include "GameBenchRuntime.h"
#include "creatures/AStar.h"
#include "creatures/CreatureData.h"
#include "creatures/IEnemy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "scenes/CreatureKit.h"
#include "survival/New_PlayerManager.h"
#include "survival/PlayerInfoExtensions.h"

namespace {

using namespace gamebench;

constexpr int kRounds = 8;
constexpr int kFramesPerRound = 90;

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double MeanCpuPerFrame(GameRuntime& game, int frames) {
    const double start = ThreadCpuSeconds();
    for (int i = 0; i < frames; ++i) game.TimedFrame();
    return (ThreadCpuSeconds() - start) / frames;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

glm::vec3 PlayerAt() { return engine::GameObject::Find("player")->transform()->position(); }

// Eleven creatures standing on the ground 3 to 8 units around the player.
void AddCreatures(GameRuntime& game, const std::vector<engine::Template>& hostile,
                  const std::vector<engine::Template>& friendly) {
    for (int tries = 0; tries < 100 && IEnemy::AllEnemy.size() < 11; ++tries) {
        const std::size_t n = IEnemy::AllEnemy.size();
        const auto& kinds = n < 5 ? hostile : friendly;
        engine::GameObject* obj = engine::Instantiate(kinds[n % kinds.size()]);
        game.TimedFrame();  // it places itself, or goes over air
        if (obj->destroyRequested()) continue;
        const float angle = static_cast<float>(n) * 0.57f, r = 3.0f + static_cast<float>(n % 6);
        const glm::vec3 around = PlayerAt() + glm::vec3(std::cos(angle) * r, 0, std::sin(angle) * r);
        const glm::ivec3 cell = IEnemy::SettleOnGround(AStar::GetPosition(around));
        obj->transform()->setPosition(AStar::GetWorldPosition(cell - glm::ivec3(0, 1, 0)));
    }
}

void RemoveCreatures(GameRuntime& game) {
    for (IEnemy* e : std::vector<IEnemy*>(IEnemy::AllEnemy)) engine::Destroy(e->gameObject());
    game.TimedFrame();
}

void BM_Frame_ElevenCreaturesAgainstNone(benchmark::State& state) {
    DataFolder data("creatures");
    GameRuntime game;
    game.Load("main");
    if (!game.RunUntilInitialized()) {
        state.SkipWithError("the survival scene did not start");
        return;
    }
    engine::Destroy(engine::GameObject::Find("EnemyCreator"));  // only the bench's creatures
    New_PlayerManager& player = *New_PlayerManager::instance;
    player._blood = 1000000;  // monsters strike all along; the player must not die meanwhile
    PlayerInfoExtensions::OnResetBlood(player);
    engine::Transform* body = engine::GameObject::Find("player")->transform();
    if (auto at = scenetest::OpenGroundNear(*World::currentWorld->world, body->position())) body->setPosition(*at);
    for (int i = 0; i < 60; ++i) game.TimedFrame();

    const CreatureTemplates templates = creaturedata::Load();
    std::vector<engine::Template> hostile, friendly;
    for (const auto& t : templates.hostile) hostile.push_back(scenes::CreatureFrom(t, {}));
    for (const auto& t : templates.friendly) friendly.push_back(scenes::CreatureFrom(t, {}));

    std::vector<double> without, with;
    int creatures = 0;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            RemoveCreatures(game);
            for (int i = 0; i < 10; ++i) game.TimedFrame();
            without.push_back(MeanCpuPerFrame(game, kFramesPerRound));
            AddCreatures(game, hostile, friendly);
            creatures = static_cast<int>(IEnemy::AllEnemy.size());
            for (int i = 0; i < 10; ++i) game.TimedFrame();
            with.push_back(MeanCpuPerFrame(game, kFramesPerRound));
        }
    }
    std::vector<double> extra;
    for (std::size_t i = 0; i < with.size(); ++i) extra.push_back(with[i] - without[i]);
    state.counters["creatures"] = creatures;
    state.counters["none_ms"] = Median(without) * 1e3;
    state.counters["eleven_ms"] = Median(with) * 1e3;
    state.counters["extra_ms"] = Median(extra) * 1e3;
    state.counters["damage_taken"] = 1000000 - PlayerInfoExtensions::GetCurrentBlood(player);
}
BENCHMARK(BM_Frame_ElevenCreaturesAgainstNone)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
