// Save and load of the default world record (256 x 80 x 256 cells) through the general
// serialiser, against nlohmann-json writing and reading the same record in the same run.
// Every case reports bytes/s of JSON text; ours also report ratio_to_nlohmann.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/json/Json.h"
#include "world/WorldData.h"

namespace {
using Json = nlohmann::ordered_json;  // keeps the members in the record's order

constexpr int kChunkSize = 16;
constexpr int kWidth = 16 * kChunkSize;   // cells along x and z
constexpr int kHeight = 5 * kChunkSize;   // cells along y

// A small generator of its own, so the grid never changes with the game's random streams.
class Lcg {
public:
    std::uint32_t Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }
    bool OneIn(std::uint32_t n) { return Next() % n == 0; }

private:
    std::uint32_t state_ = 20240611u;
};

std::uint8_t DeepCell(int x, int y, int z, Lcg& random) {
    if (std::sin(x * 0.21) * std::cos(y * 0.33) * std::sin(z * 0.17) > 0.55) return 0;  // caves
    if (random.OneIn(40)) return static_cast<std::uint8_t>(8 + random.Next() % 5);       // ores
    if (random.OneIn(60)) return 7;                                                      // gravel
    return 3;
}

std::uint8_t PlantCell(Lcg& random) {
    if (random.OneIn(3)) return static_cast<std::uint8_t>(129 + random.Next() % 8);
    return static_cast<std::uint8_t>(29 + random.Next() % 3);
}

// Hills of dirt and grass over stone on a bedrock floor, with ore and gravel pockets, caves,
// trunks, crowns and plants: mostly air and ids 1-3, some larger ids.
engine::Array3D<std::uint8_t> DefaultMap() {
    engine::Array3D<std::uint8_t> map(kWidth, kHeight, kWidth);
    Lcg random;
    for (int x = 0; x < kWidth; ++x) {
        for (int z = 0; z < kWidth; ++z) {
            int surface = 36 + static_cast<int>(8 * std::sin(x * 0.05) + 6 * std::cos(z * 0.07) + 3 * std::sin((x + z) * 0.13));
            map(x, 0, z) = 4;
            for (int y = 1; y < surface - 4; ++y) map(x, y, z) = DeepCell(x, y, z, random);
            for (int y = surface - 4; y < surface; ++y) map(x, y, z) = 1;
            map(x, surface, z) = 2;
            if (random.OneIn(120)) {
                for (int y = surface + 1; y < surface + 6; ++y) map(x, y, z) = 13;
                for (int y = surface + 6; y < surface + 9; ++y) map(x, y, z) = 14;
            } else if (random.OneIn(12)) {
                map(x, surface + 1, z) = PlantCell(random);
            }
        }
    }
    return map;
}

const WorldData& DefaultRecord() {
    static const WorldData record = [] {
        WorldData r;
        r.map = DefaultMap();
        r.hotbar = {5, 13, 14, 15, 5, 23, 24, 1, 2};
        r.curHotbarSlot = 2;
        return r;
    }();
    return record;
}

Json ToNlohmann(const WorldData& record) {
    const auto& map = record.map;
    Json grid = Json::array();
    for (std::size_t x = 0; x < map.SizeX(); ++x) {
        Json plane = Json::array();
        for (std::size_t y = 0; y < map.SizeY(); ++y) {
            Json row = Json::array();
            for (std::size_t z = 0; z < map.SizeZ(); ++z) row.push_back(map(x, y, z));
            plane.push_back(std::move(row));
        }
        grid.push_back(std::move(plane));
    }
    Json j;
    j["map"] = std::move(grid);
    j["xPos"] = record.xPos;
    j["yPos"] = record.yPos;
    j["zPos"] = record.zPos;
    j["playerYRot"] = record.playerYRot;
    j["playerXRot"] = record.playerXRot;
    j["hotbar"] = engine::json::Base64Encode(record.hotbar);
    j["curHotbarSlot"] = record.curHotbarSlot;
    j["music"] = record.music;
    j["gMode"] = static_cast<int>(record.gMode);
    j["invertMouse"] = record.invertMouse;
    return j;
}

// The same checks as ours: rectangular nested arrays of integers 0..255.
engine::Array3D<std::uint8_t> MapFromNlohmann(const Json& grid) {
    std::size_t sizeX = grid.size(), sizeY = sizeX ? grid[0].size() : 0, sizeZ = sizeY ? grid[0][0].size() : 0;
    engine::Array3D<std::uint8_t> map(sizeX, sizeY, sizeZ);
    for (std::size_t x = 0; x < sizeX; ++x) {
        const Json& plane = grid.at(x);
        if (!plane.is_array() || plane.size() != sizeY) throw std::runtime_error("ragged map");
        for (std::size_t y = 0; y < sizeY; ++y) {
            const Json& row = plane[y];
            if (!row.is_array() || row.size() != sizeZ) throw std::runtime_error("ragged map");
            for (std::size_t z = 0; z < sizeZ; ++z) {
                auto v = row[z].get<int>();
                if (v < 0 || v > 255) throw std::runtime_error("cell out of range");
                map(x, y, z) = static_cast<std::uint8_t>(v);
            }
        }
    }
    return map;
}

WorldData FromNlohmann(const Json& j) {
    WorldData record;
    record.map = MapFromNlohmann(j.at("map"));
    record.xPos = j.at("xPos").get<float>();
    record.yPos = j.at("yPos").get<float>();
    record.zPos = j.at("zPos").get<float>();
    record.playerYRot = j.at("playerYRot").get<float>();
    record.playerXRot = j.at("playerXRot").get<float>();
    record.hotbar = engine::json::Base64Decode(j.at("hotbar").get<std::string>()).value();
    record.curHotbarSlot = j.at("curHotbarSlot").get<int>();
    record.music = j.at("music").get<bool>();
    record.gMode = static_cast<GraphicsMode>(j.at("gMode").get<int>());
    record.invertMouse = j.at("invertMouse").get<bool>();
    return record;
}

enum class Layout { Compact, Indented };

const std::string& RecordText(Layout layout) {
    static const std::string compact = engine::json::ToJson(DefaultRecord());
    static const std::string indented = ToNlohmann(DefaultRecord()).dump(2);
    return layout == Layout::Compact ? compact : indented;
}

// Bytes per second of each reference case, filled when the reference runs first.
std::map<std::string, double>& ReferenceRates() {
    static std::map<std::string, double> rates;
    return rates;
}

class Stopwatch {
public:
    double Seconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

void Finish(benchmark::State& state, const std::string& name, std::size_t textBytes, double seconds, bool reference) {
    double bytes = static_cast<double>(textBytes) * static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    double rate = bytes / seconds;
    if (reference) {
        ReferenceRates()[name] = rate;
        return;
    }
    auto found = ReferenceRates().find(name);
    if (found != ReferenceRates().end()) state.counters["ratio_to_nlohmann"] = rate / found->second;
}

// Both sides must write the same text, or the comparison means nothing.
bool SameText(benchmark::State& state) {
    if (ToNlohmann(DefaultRecord()).dump() == RecordText(Layout::Compact)) return true;
    state.SkipWithError("nlohmann-json and the general serialiser write different texts");
    return false;
}

template <bool kReference>
void Save(benchmark::State& state) {
    if (!SameText(state)) return;
    std::size_t size = 0;
    Stopwatch clock;
    for (auto _ : state) {
        std::string text = kReference ? ToNlohmann(DefaultRecord()).dump() : engine::json::ToJson(DefaultRecord());
        size = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    Finish(state, "save", size, clock.Seconds(), kReference);
}

template <bool kReference>
void Load(benchmark::State& state, Layout layout) {
    const std::string& text = RecordText(layout);
    bool same = true;
    Stopwatch clock;
    for (auto _ : state) {
        WorldData record = kReference ? FromNlohmann(Json::parse(text)) : engine::json::FromJson<WorldData>(text);
        same = same && record.map.Count() == DefaultRecord().map.Count();
        benchmark::DoNotOptimize(record.map.Data());
    }
    if (!same) return state.SkipWithError("the record read back has another size");
    Finish(state, layout == Layout::Compact ? "load" : "load indented", text.size(), clock.Seconds(), kReference);
}

void NlohmannSave(benchmark::State& state) { Save<true>(state); }
void NlohmannLoad(benchmark::State& state) { Load<true>(state, Layout::Compact); }
void NlohmannLoadIndented(benchmark::State& state) { Load<true>(state, Layout::Indented); }
void WorldRecordSave(benchmark::State& state) { Save<false>(state); }
void WorldRecordLoad(benchmark::State& state) { Load<false>(state, Layout::Compact); }
void WorldRecordLoadIndented(benchmark::State& state) { Load<false>(state, Layout::Indented); }

// References first, so that each of ours finds its reference's rate.
BENCHMARK(NlohmannSave)->Unit(benchmark::kMillisecond);
BENCHMARK(NlohmannLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(NlohmannLoadIndented)->Unit(benchmark::kMillisecond);
BENCHMARK(WorldRecordSave)->Unit(benchmark::kMillisecond);
BENCHMARK(WorldRecordLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(WorldRecordLoadIndented)->Unit(benchmark::kMillisecond);

}  // namespace
