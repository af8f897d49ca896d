// Save and load of the default world record (256 x 80 x 256 cells) through the general
// serialiser, against nlohmann-json writing and reading the same record in the same run.
// Every case reports bytes/s of JSON text; ours also report their ratios to the references.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/json/Json.h"
#include "world/WorldData.h"

namespace {
using Json = nlohmann::ordered_json;  // keeps the members in the record's order

// Sixteen chunks of 16 cells make 256 along x and z, and five make 80 in height: 5,242,880 cells
// in the record.
constexpr int kChunkSize = 16;
constexpr int kWidth = 16 * kChunkSize;   // cells along x and z
constexpr int kHeight = 5 * kChunkSize;   // cells along y

// A small generator of its own, so the grid never changes with the game's random streams.
class Lcg {
public:
    // Unsigned arithmetic wraps modulo 2^32, which this recurrence relies on. The low 8 bits are
    // dropped because in such a generator the lowest bits repeat after very short cycles; 24 bits
    // remain.
    std::uint32_t Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }
    // Each call uses up one draw whether it answers true or false, so adding or removing a call
    // shifts all the cells generated after it.
    bool OneIn(std::uint32_t n) { return Next() % n == 0; }

private:
    std::uint32_t state_ = 20240611u;
};

// The order of the tests decides the mix. A cave cell returns before any draw, one in 40 of the
// rest becomes an id from 8 to 12, and one in 60 of what remains becomes 7.
std::uint8_t DeepCell(int x, int y, int z, Lcg& random) {
    if (std::sin(x * 0.21) * std::cos(y * 0.33) * std::sin(z * 0.17) > 0.55) return 0;  // caves
    if (random.OneIn(40)) return static_cast<std::uint8_t>(8 + random.Next() % 5);       // ores
    if (random.OneIn(60)) return 7;                                                      // gravel
    return 3;
}

std::uint8_t PlantCell(Lcg& random) {
    // One in three gets an id from 129 to 136, the others 29 to 31. This puts some three-digit
    // numbers into the text.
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
            // The waves add up to at most 8 + 6 + 3 = 17 either way, so the surface stays within
            // 19 to 53. The highest crown cell is then at 61, below the height of 80, and the
            // lower loops never start under the floor.
            int surface = 36 + static_cast<int>(8 * std::sin(x * 0.05) + 6 * std::cos(z * 0.07) + 3 * std::sin((x + z) * 0.13));
            map(x, 0, z) = 4;
            // From the floor up, a column has one cell of id 4, deep cells to surface - 5, four
            // cells of id 1, and id 2 at the surface.
            for (int y = 1; y < surface - 4; ++y) map(x, y, z) = DeepCell(x, y, z, random);
            for (int y = surface - 4; y < surface; ++y) map(x, y, z) = 1;
            map(x, surface, z) = 2;
            // One column in 120 gets five trunk cells with three crown cells above them. Only
            // columns without a trunk draw for a plant.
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

// The record all cases write, and the one they compare against after reading. It is built once, so
// its cost falls outside the timed steps that come after a first use.
const WorldData& DefaultRecord() {
    static const WorldData record = [] {
        WorldData r;
        r.map = DefaultMap();
        // Nine bytes, written to JSON as one base64 string rather than as a list of numbers.
        r.hotbar = {5, 13, 14, 15, 5, 23, 24, 1, 2};
        r.curHotbarSlot = 2;
        return r;
    }();
    return record;
}

// Builds the document by hand in the order the general serialiser writes. ordered_json dumps
// members as inserted, so moving a line here changes the text and makes SameText fail.
Json ToNlohmann(const WorldData& record) {
    const auto& map = record.map;
    Json grid = Json::array();
    for (std::size_t x = 0; x < map.SizeX(); ++x) {
        Json plane = Json::array();
        for (std::size_t y = 0; y < map.SizeY(); ++y) {
            Json row = Json::array();
            for (std::size_t z = 0; z < map.SizeZ(); ++z) row.push_back(map(x, y, z));
            // Moving the finished row avoids copying its 256 values, and the planes are moved for
            // the same reason.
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
    // Uses the engine's own encoder, so the base64 text is the same on both sides and costs both
    // the same.
    j["hotbar"] = engine::json::Base64Encode(record.hotbar);
    j["curHotbarSlot"] = record.curHotbarSlot;
    j["music"] = record.music;
    j["gMode"] = static_cast<int>(record.gMode);
    j["invertMouse"] = record.invertMouse;
    return j;
}

// The same checks as ours: rectangular nested arrays of integers 0..255.
engine::Array3D<std::uint8_t> MapFromNlohmann(const Json& grid) {
    // The first plane and the first row fix the expected sizes. An empty level gives 0 for the
    // levels inside it, so nothing is indexed in an empty list.
    std::size_t sizeX = grid.size(), sizeY = sizeX ? grid[0].size() : 0, sizeZ = sizeY ? grid[0][0].size() : 0;
    engine::Array3D<std::uint8_t> map(sizeX, sizeY, sizeZ);
    for (std::size_t x = 0; x < sizeX; ++x) {
        const Json& plane = grid.at(x);
        // Each plane and row must match the first in length, since the array has one size per
        // axis. A row of 255 cells after one of 256 throws.
        if (!plane.is_array() || plane.size() != sizeY) throw std::runtime_error("ragged map");
        for (std::size_t y = 0; y < sizeY; ++y) {
            const Json& row = plane[y];
            if (!row.is_array() || row.size() != sizeZ) throw std::runtime_error("ragged map");
            for (std::size_t z = 0; z < sizeZ; ++z) {
                // Read as int before narrowing: a 300 converted straight to a byte would become 44
                // and slip past the range check.
                auto v = row[z].get<int>();
                if (v < 0 || v > 255) throw std::runtime_error("cell out of range");
                map(x, y, z) = static_cast<std::uint8_t>(v);
            }
        }
    }
    return map;
}

// Reads members by name, so their order in the text does not matter here. at() throws if one is
// missing, and value() throws if the base64 text does not decode.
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

// nlohmann's SAX events straight into the record, no document; the map's rows, planes and
// values are checked as ours are.
class SaxRecord : public nlohmann::json_sax<Json> {
public:
    // Filled while events arrive, except for the map, which is set when its outer list ends. After
    // a refused parse it may be half filled, so it counts only if sax_parse returned true.
    WorldData record;

    // Remembers which member the following values belong to, as SAX events for values carry no
    // name.
    bool key(string_t& name) override {
        if (depth_ == 1) member_ = name;
        return true;
    }
    // Only the outermost object is accepted. A nested one makes the depth 2 or more, and returning
    // false stops the parse.
    bool start_object(std::size_t) override { return ++depth_ == 1; }
    bool end_object() override {
        --depth_;
        return true;
    }
    // Depth 2 is the map's list of planes, 3 a plane, 4 a row. Entering a plane or row restarts
    // its counter. Lists under other members, or nested deeper than a row, are refused.
    bool start_array(std::size_t) override {
        ++depth_;
        if (depth_ == 3) rows_ = 0;
        if (depth_ == 4) rowCells_ = 0;
        return member_ == "map" && depth_ <= 4;
    }
    bool end_array() override {
        // Tested before the depth goes down, so it still names the list that is ending: a row is
        // checked against sizeZ_, a plane against sizeY_, and the end of the outer list builds the
        // map.
        bool fits = depth_ == 4 ? Close(sizeZ_, rowCells_, rows_) : depth_ == 3 ? Close(sizeY_, rows_, planes_) : Finish();
        --depth_;
        return fits;
    }
    // Inside a row the number is a cell; directly in the record it is a scalar member. A number
    // among the planes or rows, at depth 2 or 3, is refused. Being unsigned, a cell needs only the
    // upper bound checked.
    bool number_unsigned(number_unsigned_t v) override {
        if (depth_ != 4) return depth_ == 1 && Scalar(static_cast<double>(v));
        if (v > 255) return false;
        cells_.push_back(static_cast<std::uint8_t>(v));
        ++rowCells_;
        return true;
    }
    // nlohmann reports negative integers here and the others through number_unsigned, so a
    // negative cell arrives at depth 4 and is refused.
    bool number_integer(number_integer_t v) override { return depth_ == 1 && Scalar(static_cast<double>(v)); }
    // A member such as xPos may come as any of the three number events, depending on whether its
    // text reads 5, -5 or 5.5. All of them go through Scalar as a double.
    bool number_float(number_float_t v, const string_t&) override { return depth_ == 1 && Scalar(v); }
    bool boolean(bool v) override {
        if (member_ == "music") record.music = v;
        else if (member_ == "invertMouse") record.invertMouse = v;
        return depth_ == 1;
    }
    // The hotbar is the one string the record has. Text that does not decode returns false, which
    // ends the parse.
    bool string(string_t& text) override {
        if (depth_ != 1 || member_ != "hotbar") return false;
        auto bytes = engine::json::Base64Decode(text);
        if (bytes) record.hotbar = std::move(*bytes);
        return bytes.has_value();
    }
    bool null() override { return false; }
    bool binary(binary_t&) override { return false; }
    // Returning false makes sax_parse report failure by its result; FromNlohmannSax turns that
    // into an exception.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    // The largest size_t marks a length not seen yet, which keeps it distinct from a real length
    // of 0.
    static constexpr std::size_t kUnknown = ~std::size_t{0};

    // The first list of a level fixes its length.
    static bool Close(std::size_t& size, std::size_t count, std::size_t& parentCount) {
        // If the first row has 256 cells, sizeZ_ becomes 256 and the row fits; a later row of 255
        // returns false and stops the parse. The parent's count goes up in either case.
        if (size == kUnknown) size = count;
        ++parentCount;
        return size == count;
    }
    // Hands the collected cells over without copying. With no planes sizeY_ is still kUnknown, and
    // with empty planes sizeZ_ is, so 0 replaces them before they can be taken for sizes.
    bool Finish() {
        record.map = engine::Array3D<std::uint8_t>(planes_, planes_ ? sizeY_ : 0, planes_ && sizeY_ ? sizeZ_ : 0,
                                                   std::move(cells_));
        return true;
    }
    // Picks the field by the remembered name. A number under a name not listed is ignored rather
    // than refused.
    bool Scalar(double v) {
        if (member_ == "xPos") record.xPos = static_cast<float>(v);
        else if (member_ == "yPos") record.yPos = static_cast<float>(v);
        else if (member_ == "zPos") record.zPos = static_cast<float>(v);
        else if (member_ == "playerYRot") record.playerYRot = static_cast<float>(v);
        else if (member_ == "playerXRot") record.playerXRot = static_cast<float>(v);
        else if (member_ == "curHotbarSlot") record.curHotbarSlot = static_cast<int>(v);
        else if (member_ == "gMode") record.gMode = static_cast<GraphicsMode>(static_cast<int>(v));
        return true;
    }

    std::string member_;
    int depth_ = 0;
    // Cells in the order of the text: z runs fastest, then y, then x. The array takes this buffer
    // as it is, so the order has to match its layout.
    std::vector<std::uint8_t> cells_;
    std::size_t sizeY_ = kUnknown, sizeZ_ = kUnknown;
    std::size_t planes_ = 0, rows_ = 0, rowCells_ = 0;
};

WorldData FromNlohmannSax(const std::string& text) {
    SaxRecord sax;
    if (!Json::sax_parse(text, &sax)) throw std::runtime_error("nlohmann's SAX reader refused the record");
    // A member of a local object is not moved automatically on return; without std::move the whole
    // map of over five million bytes would be copied and timed.
    return std::move(sax.record);
}

enum class Layout { Compact, Indented };

// Both texts are made on the first call, whichever layout is asked for, and then kept. The compact
// one comes from the general serialiser, the indented one from nlohmann with two spaces per level.
const std::string& RecordText(Layout layout) {
    static const std::string compact = engine::json::ToJson(DefaultRecord());
    static const std::string indented = ToNlohmann(DefaultRecord()).dump(2);
    return layout == Layout::Compact ? compact : indented;
}

// Both sides take their case name from here, so a load is compared only with the reference that
// read the same layout.
std::string LoadCase(Layout layout) { return layout == Layout::Compact ? "load" : "load indented"; }

// Bytes per second of each reference case, filled when the references run first.
std::map<std::string, double>& ReferenceRates() {
    static std::map<std::string, double> rates;
    return rates;
}

class Stopwatch {
public:
    // Measures from construction, as the start time is a member initialiser. Calling it does not
    // stop or reset the clock.
    double Seconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Runs `step` once per iteration over `textBytes` of JSON text. A reference keeps its rate
// under `name`; ours report their rate over nlohmann's usual path through a document
// (ratio_to_nlohmann) and over its fastest path (ratio_to_nlohmann_fastest): dumping a
// document built beforehand, or its SAX reader filling the record without a document.
template <class Step>
void Measure(benchmark::State& state, const std::string& name, bool reference, std::size_t textBytes, Step&& step) {
    // Started right before the loop, so the checks the cases make first are not included.
    Stopwatch clock;
    for (auto _ : state) step();
    double seconds = clock.Seconds();
    double bytes = static_cast<double>(textBytes) * static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    double rate = bytes / seconds;
    if (reference) {
        // The library may call a case several times with growing iteration counts. Each call
        // overwrites the rate, so the longest and last run is the one kept.
        ReferenceRates()[name] = rate;
        return;
    }
    // For the name "load" this looks up "load" and "load fastest". At 300 MB/s against 100 the
    // ratio is 3, so above 1 ours is faster. If a reference did not run, its counter is left out.
    for (const auto& [suffix, counter] : {std::pair{"", "ratio_to_nlohmann"}, std::pair{" fastest", "ratio_to_nlohmann_fastest"}}) {
        auto found = ReferenceRates().find(name + suffix);
        if (found != ReferenceRates().end()) state.counters[counter] = rate / found->second;
    }
}

// Both sides must write the same text and read the same record, or the comparison means nothing.
bool SameText(benchmark::State& state) {
    // Compares the whole texts, so a difference in member order, number format or spacing is
    // enough to skip the case.
    if (ToNlohmann(DefaultRecord()).dump() == RecordText(Layout::Compact)) return true;
    state.SkipWithError("nlohmann-json and the general serialiser write different texts");
    return false;
}

// Marks the case as skipped when the records differ. The caller must return at once on false,
// before it enters its timed loop.
bool SameRecord(benchmark::State& state, const WorldData& read) {
    if (read == DefaultRecord()) return true;
    state.SkipWithError("the record read back differs from the one written");
    return false;
}

// The step covers building the document from the record as well as writing it, the full cost of
// saving through nlohmann.
void NlohmannSave(benchmark::State& state) {
    if (!SameText(state)) return;
    Measure(state, "save", true, RecordText(Layout::Compact).size(), [] {
        std::string text = ToNlohmann(DefaultRecord()).dump();
        benchmark::DoNotOptimize(text.data());
    });
}

void NlohmannSaveFastest(benchmark::State& state) {
    // Built once, outside the step, so what is timed is the dump alone. This is the harder mark
    // for our serialiser, which starts from the record.
    const Json doc = ToNlohmann(DefaultRecord());
    Measure(state, "save fastest", true, RecordText(Layout::Compact).size(), [&doc] {
        std::string text = doc.dump();
        benchmark::DoNotOptimize(text.data());
    });
}

void NlohmannLoad(benchmark::State& state, Layout layout) {
    const std::string& text = RecordText(layout);
    // One untimed read proves the result right before the same work is repeated under the clock.
    if (!SameRecord(state, FromNlohmann(Json::parse(text)))) return;
    Measure(state, LoadCase(layout), true, text.size(), [&text] {
        WorldData record = FromNlohmann(Json::parse(text));
        benchmark::DoNotOptimize(record.map.Data());
    });
}

// Goes through SaxRecord, so no document is built. Its name is that of the plain load plus "
// fastest", the suffix Measure searches for.
void NlohmannLoadFastest(benchmark::State& state, Layout layout) {
    const std::string& text = RecordText(layout);
    if (!SameRecord(state, FromNlohmannSax(text))) return;
    Measure(state, LoadCase(layout) + " fastest", true, text.size(), [&text] {
        WorldData record = FromNlohmannSax(text);
        benchmark::DoNotOptimize(record.map.Data());
    });
}

// Stored as "save", the name NlohmannSave uses, so it is compared with both nlohmann saves. Bytes
// are counted on the same compact text.
void WorldRecordSave(benchmark::State& state) {
    if (!SameText(state)) return;
    Measure(state, "save", false, RecordText(Layout::Compact).size(), [] {
        std::string text = engine::json::ToJson(DefaultRecord());
        benchmark::DoNotOptimize(text.data());
    });
}

// One function for both layouts: the general reader has to give the same record from indented text
// as from compact text.
void WorldRecordLoad(benchmark::State& state, Layout layout) {
    const std::string& text = RecordText(layout);
    if (!SameRecord(state, engine::json::FromJson<WorldData>(text))) return;
    Measure(state, LoadCase(layout), false, text.size(), [&text] {
        WorldData record = engine::json::FromJson<WorldData>(text);
        benchmark::DoNotOptimize(record.map.Data());
    });
}

// References first, so that each of ours finds its references' rates.
BENCHMARK(NlohmannSave)->Unit(benchmark::kMillisecond);
BENCHMARK(NlohmannSaveFastest)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(NlohmannLoad, compact, Layout::Compact)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(NlohmannLoadFastest, compact, Layout::Compact)->Unit(benchmark::kMillisecond);
// Indented text carries many bytes of white space for the same record, so its bytes per second
// should be compared within this layout and not with the compact cases.
BENCHMARK_CAPTURE(NlohmannLoad, indented, Layout::Indented)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(NlohmannLoadFastest, indented, Layout::Indented)->Unit(benchmark::kMillisecond);
// From here on the cases are ours. Moved above the references, they would still run but would
// report no ratios.
BENCHMARK(WorldRecordSave)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WorldRecordLoad, compact, Layout::Compact)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WorldRecordLoad, indented, Layout::Indented)->Unit(benchmark::kMillisecond);

}  // namespace
