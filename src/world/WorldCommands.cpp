/*
 * Runs the world commands on a bare block grid, with no world component or scene. RunWorldCommand
 * picks a handler by the first argument; the handler checks its arguments before it does any work,
 * answers bad ones with a message on err and exit code 2, and writes its result as one line on
 * out. The gen and mesh commands share the option parsing, the size limits and Generate, so for
 * one seed and size both work from the same passes run in the same order.
 */
#include "world/WorldCommands.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Random.h"
#include "world/BlockGrid.h"
#include "world/ChunkMesher.h"
#include "world/ParallelFor.h"
#include "world/Sha256.h"
#include "world/Simplex.h"
#include "world/TerrainGenerator.h"

namespace {

using Json = nlohmann::ordered_json;

// Has to equal World::chunkSize, or the cell sizes and chunk corners worked out here would differ
// from the game's.
constexpr int kChunkSize = 16;
// In chunks: 16 x 5 x 16, which is 256 x 80 x 256 cells or 5,242,880 bytes, far smaller than the
// game's own default world.
constexpr int kDefaultWidth = 16, kDefaultHeight = 5;
constexpr long long kMaxCells = 1LL << 30;  // 1 GiB of grid
// Simplex3 is exact only while the lattice coordinates fit a float's integers.
constexpr float kMaxNoiseCoord = 1.0e7f;

const char* const kUsage =
    "usage: world gen --seed S [--width CHUNKS --height CHUNKS] --out FILE\n"
    "       world noise X Y Z\n"
    "       world mesh --seed S --chunk I,J,K [--mode fast|fancy|insane] [--width CHUNKS --height CHUNKS]\n";

// Takes the number only when it uses up the whole string: "12x", "", " 5" and "+5" give nothing,
// and so does a value too large for int. "-5" is accepted.
std::optional<int> ParseInt(const std::string& s) {
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// Same whole-string rule as ParseInt. from_chars also reads "inf" and "nan" as numbers, hence the
// extra test for a finite value.
std::optional<float> ParseFloat(const std::string& s) {
    float v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// --name value pairs of the names in `known`; false (with a message) on a stray word, an
// unknown or repeated option, or a missing value.
bool ParseOptions(const std::vector<std::string>& args, std::initializer_list<std::string_view> known,
                  std::map<std::string, std::string>& options, std::ostream& err) {
    // args[0] is the subcommand, so the pairs start at 1. The word after an option is taken as its
    // value whatever it looks like, which is what lets --seed -5 through.
    for (size_t i = 1; i < args.size(); i += 2) {
        const std::string& word = args[i];
        if (word.rfind("--", 0) != 0 || i + 1 >= args.size()) {
            err << "world " << args[0] << ": expected --option value, got '" << word << "'\n" << kUsage;
            return false;
        }
        const std::string name = word.substr(2);
        if (std::find(known.begin(), known.end(), name) == known.end()) {
            err << "world " << args[0] << ": unknown option " << word << "\n" << kUsage;
            return false;
        }
        // emplace leaves an existing entry alone and reports false, so a repeated option is caught
        // here instead of overwriting the first value.
        if (!options.emplace(name, args[i + 1]).second) {
            err << "world " << args[0] << ": " << word << " given twice\n";
            return false;
        }
    }
    return true;
}

struct WorldSize {
    int width = kDefaultWidth, height = kDefaultHeight;
};

// The seed is required, while width and height fall back to the defaults. size is written only
// once both sides have passed the limits.
bool ReadSeedAndSize(std::map<std::string, std::string>& o, int& seed, WorldSize& size, std::ostream& err) {
    auto s = o.count("seed") ? ParseInt(o["seed"]) : std::nullopt;
    if (!s) {
        err << "world: --seed needs an integer\n" << kUsage;
        return false;
    }
    seed = *s;
    // A missing option yields the default, but one that is present and unreadable yields nullopt
    // and is refused below.
    auto w = o.count("width") ? ParseInt(o["width"]) : std::optional<int>(kDefaultWidth);
    auto h = o.count("height") ? ParseInt(o["height"]) : std::optional<int>(kDefaultHeight);
    // Each side is bounded before the product so that the product cannot overflow.
    constexpr long long kMaxSide = kMaxCells / kChunkSize;
    auto cells = [](long long chunks) { return chunks * kChunkSize; };
    // The tests run left to right, and each bounds the next product: a side is at most 2^26 cells,
    // so its square is at most 2^52, and a layer that passed at 2^30 times the height stays within
    // 2^56. For example, --width 512 makes layers of 8192 x 8192 = 2^26 cells, which leaves room
    // for 16 layers, a height of one chunk.
    if (!w || !h || *w < 1 || *h < 1 || cells(*w) > kMaxSide || cells(*h) > kMaxSide ||
        cells(*w) * cells(*w) > kMaxCells || cells(*w) * cells(*w) * cells(*h) > kMaxCells) {
        err << "world: --width and --height need positive chunk counts, at most 1 GiB of cells in all\n";
        return false;
    }
    size = {*w, *h};
    return true;
}

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// The four passes as the world runs them: the shared random stream seeded with the seed first.
BlockGrid Generate(int seed, WorldSize size, Json* passTimes) {
    BlockGrid grid(size.width * kChunkSize, size.height * kChunkSize);
    engine::Random::InitState(seed);
    TerrainGenerator gen(grid, seed);
    // Lambdas without captures convert to plain function pointers, so the table can pair each pass
    // with the name its time is reported under. The array order is the order of execution.
    const std::array<std::pair<const char*, void (*)(TerrainGenerator&)>, 4> passes = {{
        {"GenerateWorld", [](TerrainGenerator& g) { g.GenerateWorld(); }},
        {"SpawnOres", [](TerrainGenerator& g) { g.SpawnOres(); }},
        {"GenerateCaves", [](TerrainGenerator& g) { g.GenerateCaves(); }},
        {"Plant", [](TerrainGenerator& g) { g.Plant(); }},
    }};
    for (const auto& [name, run] : passes) {
        auto start = Clock::now();
        run(gen);
        // Milliseconds kept to three decimals, so 12.34567 is stored as 12.346. Callers that want
        // no times pass null.
        if (passTimes) (*passTimes)[name] = std::round(MsSince(start) * 1000.0) / 1000.0;
    }
    return grid;
}

using BlockCounts = std::array<size_t, 256>;

// How many cells hold each id, counted an x-slab at a time on the generation's threads.
BlockCounts CountBlocks(const BlockGrid& grid) {
    // x is the outermost axis, so all cells of one x lie together: 80 x 256 = 20,480 bytes at the
    // default size.
    const size_t slab = static_cast<size_t>(grid.height()) * grid.width();
    // Each x has its own table, so the threads never write to the same counter and need no lock;
    // the tables are added up afterwards.
    std::vector<BlockCounts> perSlab(static_cast<size_t>(grid.width()));
    ParallelFor(grid.width(), 0, [&](int x) {
        BlockCounts& counts = perSlab[static_cast<size_t>(x)];
        counts.fill(0);
        const uint8_t* cells = grid.data() + static_cast<size_t>(x) * slab;
        for (size_t i = 0; i < slab; ++i) ++counts[cells[i]];
    });
    BlockCounts total{};
    for (const BlockCounts& counts : perSlab)
        for (size_t id = 0; id < total.size(); ++id) total[id] += counts[id];
    return total;
}

// Generates the grid, writes its raw bytes to the file and then prints the summary. A failed write
// returns 1 without printing a summary line.
int Gen(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::map<std::string, std::string> o;
    int seed = 0;
    WorldSize size;
    if (!ParseOptions(args, {"seed", "width", "height", "out"}, o, err) || !ReadSeedAndSize(o, seed, size, err)) return 2;
    if (!o.count("out") || o["out"].empty()) {
        err << "world gen: --out FILE is required\n" << kUsage;
        return 2;
    }
    Json passMs = Json::object();
    BlockGrid grid = Generate(seed, size, &passMs);
    // Opened only after the arguments have passed and the grid is built, because trunc empties an
    // existing file at once. Binary mode keeps bytes that look like line ends unchanged.
    std::ofstream file(o["out"], std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(grid.data()), static_cast<std::streamsize>(grid.size()));
    // Closing flushes the buffered bytes, so the test below also sees a write that fails only at
    // the end, such as on a full disk.
    file.close();
    if (!file) {
        err << "world gen: cannot write " << o["out"] << "\n";
        return 1;
    }
    const BlockCounts counts = CountBlocks(grid);
    Json blockCounts = Json::object();
    // Ids that do not occur are left out. The ordered JSON type keeps insertion order, so the keys
    // come out in ascending numeric order, 2 before 10.
    for (int id = 0; id < 256; ++id)
        if (counts[id]) blockCounts[std::to_string(id)] = counts[id];
    Json line = {{"seed", seed},
                 {"chunks", {size.width, size.height, size.width}},
                 {"cells", {grid.width(), grid.height(), grid.width()}},
                 {"sha256", Sha256Hex(grid.data(), grid.size())},
                 {"counts", blockCounts},
                 {"passMs", passMs}};
    out << line.dump() << "\n";
    return 0;
}

int Noise(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::optional<float> v[3];
    // Reads no further than the arguments given; a missing or unreadable one leaves its entry
    // empty, and the checks below turn that into the usage error.
    for (int i = 0; i < 3 && static_cast<size_t>(i + 1) < args.size(); ++i) v[i] = ParseFloat(args[i + 1]);
    bool ok = args.size() == 4 && v[0] && v[1] && v[2];
    for (const auto& c : v) ok = ok && c && std::fabs(*c) < kMaxNoiseCoord;
    if (!ok) {
        err << "world noise: needs three finite numbers of magnitude below 1e7\n" << kUsage;
        return 2;
    }
    char text[32];
    // Nine significant digits are enough to tell any two floats apart, so the printed text reads
    // back as the same value.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(Simplex3(*v[0], *v[1], *v[2])));
    out << text << "\n";
    return 0;
}

std::optional<GraphicsMode> ParseMode(const std::string& s) {
    if (s == "fast") return GraphicsMode::Fast;
    if (s == "fancy") return GraphicsMode::Fancy;
    if (s == "insane") return GraphicsMode::Insane;
    return std::nullopt;
}

// The first two parts must end at a comma and the third must not contain one. "1,2" fails at the
// second part and "1,2,3,4" at the third; an empty part, as in "1,,3", fails in ParseInt.
std::optional<std::array<int, 3>> ParseTriple(const std::string& s) {
    std::array<int, 3> v{};
    size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        size_t comma = s.find(',', start);
        if ((i < 2) != (comma != std::string::npos)) return std::nullopt;
        auto part = ParseInt(s.substr(start, i < 2 ? comma - start : std::string::npos));
        if (!part) return std::nullopt;
        v[i] = *part;
        start = comma + 1;
    }
    return v;
}

int Mesh(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::map<std::string, std::string> o;
    int seed = 0;
    WorldSize size;
    if (!ParseOptions(args, {"seed", "width", "height", "chunk", "mode"}, o, err) ||
        !ReadSeedAndSize(o, seed, size, err))
        return 2;
    auto mode = ParseMode(o.count("mode") ? o["mode"] : "fancy");
    auto chunk = o.count("chunk") ? ParseTriple(o["chunk"]) : std::nullopt;
    if (!mode || !chunk) {
        err << "world mesh: needs --chunk I,J,K and a --mode of fast, fancy or insane\n" << kUsage;
        return 2;
    }
    auto [i, j, k] = *chunk;
    // The third index is checked against the width as well, since the world is as deep as it is
    // wide.
    if (i < 0 || j < 0 || k < 0 || i >= size.width || j >= size.height || k >= size.width) {
        err << "world mesh: chunk " << i << "," << j << "," << k << " lies outside the world of " << size.width
            << " x " << size.height << " x " << size.width << " chunks\n";
        return 2;
    }
    BlockGrid grid = Generate(seed, size, nullptr);
    ChunkMesher mesher;
    ChunkMeshData mesh;
    // The mesher is given the chunk's lowest corner in cells: chunk 2,1,3 starts at (32, 16, 48).
    mesher.Build(grid, glm::ivec3(i, j, k) * kChunkSize, kChunkSize, *mode, ChunkColors{}, mesh);
    Json line = {{"seed", seed},
                 {"chunk", {i, j, k}},
                 {"mode", o.count("mode") ? o["mode"] : "fancy"},
                 {"render", {{"vertices", mesh.verts.size()}, {"indices", mesh.tris.size()}}},
                 {"collision", {{"vertices", mesh.coll_verts.size()}, {"indices", mesh.coll_tris.size()}}}};
    out << line.dump() << "\n";
    return 0;
}

}  // namespace

// No arguments at all count as an unknown command and get the usage text and 2.
int RunWorldCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const std::string command = args.empty() ? "" : args[0];
    if (command == "gen") return Gen(args, out, err);
    if (command == "noise") return Noise(args, out, err);
    if (command == "mesh") return Mesh(args, out, err);
    err << kUsage;
    return 2;
}
