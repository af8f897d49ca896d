// The survival game's costs, headless, as ratios in one run:
// - a frame of the survival scene (HUD, vitals, a full quick bar and bag) against a frame of the
//   creative scene, in processor time, blocks of frames taken in turn (counter x_creative), both
//   fresh and late in a long run;
// - bag operations at their largest (quick bar 8, bag 20) against a plain reference doing the
//   same list work on bare name-and-count pairs (counter x_ref), and each against a 60 fps frame
//   (counter frame_share: the part of 16.7 ms one operation takes).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "GameBenchRuntime.h"
#include "engine/core/GameObject.h"
#include "items/New_BagManager.h"
#include "items/New_Synthesis.h"

namespace {

using namespace gamebench;
using Clock = std::chrono::steady_clock;

const std::string kSurvivalScene = "main";
constexpr double kFrameBudget = 1.0 / 60;

// Twenty-eight different catalogue items: the quick bar and the bag filled to the last slot.
const char* const kFill[] = {"砖块", "石砖", "苔石", "黑曜石", "木箱", "灯", "红花", "黄花", "蓝花", "草丛",
                             "树苗", "红蘑菇", "棕蘑菇", "枯灌木", "白色羊毛", "红色羊毛", "蓝色羊毛", "黄色羊毛",
                             "熔炉", "白桦木板", "深色木板", "沙砾", "煤炭", "铁锭", "金锭", "钻石", "皮革", "木头"};

void FillBag(New_BagManager& bag) {
    bag.quickBarItems.clear();
    bag.bagItems.clear();
    for (const char* name : kFill) bag.AddItem(bag.CreatBagItem(name, 10));
}

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The processor time of every thread of the process: what the frames cost, without the time
// the machine gave to other programs meanwhile.
double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Loads a game scene to the point where the player stands, lets it run `age` frames more,
// then returns the processor seconds of `frames` frames timed as one block; negative when the
// world never stood.
double SceneFrames(GameRuntime& game, const std::string& scene, int frames, int age = 0) {
    game.Load(scene);
    if (!game.RunUntilInitialized()) return -1;
    for (int i = 0; i < 30; ++i) game.TimedFrame();  // settle: chunks, creatures, HUD
    if (scene == kSurvivalScene && New_BagManager::instance) FillBag(*New_BagManager::instance);
    for (int i = 0; i < age; ++i) game.TimedFrame();
    const double start = ProcessCpuSeconds();
    for (int i = 0; i < frames; ++i) game.TimedFrame();
    return ProcessCpuSeconds() - start;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The two scenes' frames, each timed at the same age, in pairs of blocks taken in turn. Each
// pair gives a ratio; x_creative is their median, so that a block the machine disturbed (other
// programs share its cores and caches) does not sway the run. x_creative_mean is the ratio of
// the totals.
void SurvivalVsCreative(benchmark::State& state, int age) {
    DataFolder folder("survival-frame");
    GameRuntime game;
    // A frame is a tenth of a millisecond: eight pairs per iteration make a run worth reading.
    constexpr int kFrames = 90, kRounds = 8;
    std::vector<double> survival, creative, ratios;
    for (auto _ : state) {
        double iteration = 0;
        for (int round = 0; round < kRounds; ++round) {
            const double c = SceneFrames(game, kCreativeScene, kFrames, age);
            const double s = SceneFrames(game, kSurvivalScene, kFrames, age);
            if (s < 0 || c < 0) {
                state.SkipWithError("a world never initialized");
                return;
            }
            creative.push_back(c / kFrames);
            survival.push_back(s / kFrames);
            ratios.push_back(s / c);
            iteration += s;
        }
        state.SetIterationTime(iteration / (kRounds * kFrames));
    }
    auto total = [](const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0); };
    state.counters["survival_ms"] = Median(survival) * 1e3;
    state.counters["creative_ms"] = Median(creative) * 1e3;
    state.counters["x_creative"] = Median(ratios);
    state.counters["x_creative_mean"] = total(survival) / total(creative);
}

void BM_Frame_SurvivalVsCreative(benchmark::State& state) { SurvivalVsCreative(state, 0); }
BENCHMARK(BM_Frame_SurvivalVsCreative)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

// After 2000 frames (over a minute of play): advertised weapons have dropped and lie on the
// ground, chunks have streamed in around them.
void BM_Frame_SurvivalVsCreativeLate(benchmark::State& state) { SurvivalVsCreative(state, 2000); }
BENCHMARK(BM_Frame_SurvivalVsCreativeLate)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

// The same list work on bare pairs: merge into a same-name entry with room, else append.
using Plain = std::vector<std::pair<std::string, int>>;

void PlainAdd(Plain& quick, Plain& bag, const std::string& name, int count) {
    for (Plain* list : {&quick, &bag})
        for (auto& [n, c] : *list)
            if (n == name && c + count <= 20) {
                c += count;
                return;
            }
    (quick.size() < 8 ? quick : bag).emplace_back(name, count);
}

void PlainRemove(Plain& quick, Plain& bag, const std::string& name, int count) {
    for (Plain* list : {&quick, &bag})
        for (auto it = list->begin(); it != list->end() && count > 0;) {
            if (it->first != name) {
                ++it;
                continue;
            }
            int take = std::min(count, it->second);
            it->second -= take;
            count -= take;
            it = it->second == 0 ? list->erase(it) : it + 1;
        }
}

Plain PlainOf(const std::vector<std::shared_ptr<BagItem>>& list) {
    Plain out;
    for (const auto& e : list) out.emplace_back(e->itemName, e->count);
    return out;
}

// One bag operation of the survival scene against its plain counterpart, the two timed in turn.
template <class Op, class Ref>
void BagOperation(benchmark::State& state, Op op, Ref reference) {
    DataFolder folder("survival-bag");
    GameRuntime game;
    game.Load(kSurvivalScene);
    if (!game.RunUntilInitialized()) {
        state.SkipWithError("the world never initialized");
        return;
    }
    game.TimedFrame();
    New_BagManager& bag = *New_BagManager::instance;
    constexpr int kBatch = 200;
    double real = 0, plain = 0;
    for (auto _ : state) {
        FillBag(bag);
        Plain quick = PlainOf(bag.quickBarItems), inBag = PlainOf(bag.bagItems);
        auto start = Clock::now();
        for (int i = 0; i < kBatch; ++i) op(bag, i);
        double r = Seconds(start) / kBatch;
        start = Clock::now();
        for (int i = 0; i < kBatch; ++i) reference(quick, inBag, i);
        double p = Seconds(start) / kBatch;
        benchmark::DoNotOptimize(quick.data());
        state.SetIterationTime(r);
        real += r;
        plain += p;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["op_us"] = real / n * 1e6;
    state.counters["ref_us"] = plain / n * 1e6;
    state.counters["x_ref"] = real / plain;
    state.counters["frame_share"] = real / n / kFrameBudget;
}

// Adding one wood and taking it back: the full lists are scanned, the views refreshed.
void BM_Bag_AddAndRemove(benchmark::State& state) {
    BagOperation(
        state,
        [](New_BagManager& bag, int) {
            bag.AddItem(bag.CreatBagItem("木头", 1));
            int missing = 0;
            bag.RemoveItem("木头", 1, missing);
        },
        [](Plain& quick, Plain& inBag, int) {
            PlainAdd(quick, inBag, "木头", 1);
            PlainRemove(quick, inBag, "木头", 1);
        });
}
BENCHMARK(BM_Bag_AddAndRemove)->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);

// Moving an entry from the quick bar into the bag and back.
void BM_Bag_MoveBothWays(benchmark::State& state) {
    BagOperation(
        state,
        [](New_BagManager& bag, int) {
            bag.bagItems.pop_back();  // room for the move
            bag.PutInBag(bag.quickBarItems.front());
            bag.PutInQuickBar(bag.bagItems.back());
            bag.bagItems.push_back(bag.CreatBagItem("皮革", 10));
        },
        [](Plain& quick, Plain& inBag, int) {
            inBag.pop_back();
            inBag.push_back(quick.front());
            quick.erase(quick.begin());
            quick.push_back(inBag.back());
            inBag.pop_back();
            inBag.emplace_back("皮革", 10);
        });
}
BENCHMARK(BM_Bag_MoveBothWays)->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);

// Sorting a full bag by type and name.
void BM_Bag_Organize(benchmark::State& state) {
    BagOperation(
        state,
        [](New_BagManager& bag, int i) {
            std::rotate(bag.bagItems.begin(), bag.bagItems.begin() + 1 + i % 7, bag.bagItems.end());
            bag.OrganizeBag();
        },
        [](Plain&, Plain& inBag, int i) {
            std::rotate(inBag.begin(), inBag.begin() + 1 + i % 7, inBag.end());
            std::stable_sort(inBag.begin(), inBag.end());
        });
}
BENCHMARK(BM_Bag_Organize)->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);

// Saving and loading both stored records.
void BM_Bag_SaveAndLoad(benchmark::State& state) {
    BagOperation(
        state,
        [](New_BagManager& bag, int) {
            bag.SaveItem();
            bag.LoadItem();
        },
        [](Plain& quick, Plain& inBag, int) {
            std::string text;
            for (const auto& [n, c] : quick) text += n + "=" + std::to_string(c) + ";";
            for (const auto& [n, c] : inBag) text += n + "=" + std::to_string(c) + ";";
            benchmark::DoNotOptimize(text.data());
        });
}
BENCHMARK(BM_Bag_SaveAndLoad)->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);

// A full refresh of the crafting panel: every recipe shown in turn, with its affordability.
void BM_Bag_CraftingPanelRefresh(benchmark::State& state) {
    BagOperation(
        state,
        [](New_BagManager& bag, int) {
            // The panel stands two levels above its weapon list.
            auto* panel = bag.HC_weapon->transform()->parent()->parent()->gameObject();
            auto* craft = panel->GetComponent<New_Synthesis>();
            for (const auto& recipe : craft->recipeList) craft->SwitchOneRecipe(recipe.recipeName);
        },
        [](Plain& quick, Plain& inBag, int) {
            int total = 0;
            for (int recipe = 0; recipe < 30; ++recipe)
                for (int need = 0; need < 3; ++need)
                    for (const Plain* list : {&quick, &inBag})
                        for (const auto& [n, c] : *list) total += n == "木头" ? c : 0;
            benchmark::DoNotOptimize(total);
        });
}
BENCHMARK(BM_Bag_CraftingPanelRefresh)->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);

}  // namespace
