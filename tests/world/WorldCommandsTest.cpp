/*
 * Drives the gen, noise and mesh commands and checks what they print and write against values
 * computed directly from the hashing, noise, terrain and meshing code. The extreme-seed test runs
 * them through testsupport::RunProgram; the other tests call RunWorldCommand with string streams.
 * A successful gen or mesh prints one JSON object, while gen's raw grid goes to a file in a
 * scratch directory that lives for one test. The tests therefore pin argument handling, exit
 * codes, output form and cell order, not what good terrain looks like.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "support/ProgramRun.h"
#include "world/ChunkMesher.h"
#include "world/Sha256.h"
#include "world/Simplex.h"
#include "world/TerrainGenerator.h"
#include "world/TerrainJob.h"
#include "world/WorldCommands.h"

namespace {

struct Outcome {
    int code;
    std::string out, err;
};

// The streams are local to the call, so each run's text starts empty and can be checked for
// silence as well as for content.
Outcome World(std::vector<std::string> args) {
    std::ostringstream out, err;
    int code = RunWorldCommand(args, out, err);
    return {code, out.str(), err.str()};
}

class WorldCommandsTest : public ::testing::Test {
protected:
    // The fixture's address keeps directories apart for fixtures alive at the same time in one
    // process; the seed varies the name between runs that use different seeds.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("world-commands-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                 "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string ReadFile(const std::filesystem::path& p) {
        // Binary mode matters: the file holds raw block ids, and newline translation on some
        // platforms would change its size and hash.
        std::ifstream f(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), {}};
    }
};

TEST_F(WorldCommandsTest, GenWritesTheGridAndItsFingerprint) {
    const auto file = dir / "a.grid";
    Outcome r = World({"gen", "--seed", "4242", "--width", "2", "--height", "5", "--out", file.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    auto line = nlohmann::json::parse(r.out);
    std::string bytes = ReadFile(file);
    // Sizes are given in chunks of 16 blocks, so width 2 and height 5 mean 32 x 80 x 32 cells, one
    // byte each: 81920 bytes.
    ASSERT_EQ(bytes.size(), 32u * 80u * 32u);
    EXPECT_EQ(line["seed"], 4242);
    EXPECT_EQ(line["cells"], nlohmann::json::array({32, 80, 32}));
    EXPECT_EQ(line["sha256"], Sha256Hex(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    size_t total = 0;
    // The keys of counts are block ids as decimal text. Each count is checked against the file,
    // and the total then shows that no id present in the file was left out.
    for (const auto& item : line["counts"].items()) {
        const std::string id = item.key();
        const auto& count = item.value();
        size_t n = count.get<size_t>();
        total += n;
        EXPECT_EQ(static_cast<size_t>(std::count(bytes.begin(), bytes.end(), static_cast<char>(std::stoi(id)))), n) << id;
    }
    EXPECT_EQ(total, bytes.size());
    for (const char* pass : {"GenerateWorld", "SpawnOres", "GenerateCaves", "Plant"}) EXPECT_TRUE(line["passMs"].contains(pass));
    // x outermost: the first 80 * 32 bytes are the plane x = 0, whose floor row is bedrock.
    EXPECT_EQ(bytes[0], 4);

    // Leaves out --height on purpose; an equal hash proves both the default and that the same seed
    // gives the same bytes.
    Outcome again = World({"gen", "--seed", "4242", "--width", "2", "--out", (dir / "b.grid").string()});
    Outcome other = World({"gen", "--seed", "4243", "--width", "2", "--out", (dir / "c.grid").string()});
    EXPECT_EQ(nlohmann::json::parse(again.out)["sha256"], line["sha256"]) << "height 5 is the default";
    EXPECT_NE(nlohmann::json::parse(other.out)["sha256"], line["sha256"]);
}

// The four passes on the one-lane kernels, as the tool runs them.
std::string OneLaneFingerprint(int seed, int widthChunks) {
    // BlockGrid takes blocks, not chunks, and uses its first argument for x and z alike. The
    // height is fixed at 80, so a hash from here matches a gen run only at the default height of 5
    // chunks.
    BlockGrid grid(widthChunks * 16, 80);
    TerrainGenerator gen(grid, seed, 1, &ScalarTerrainKernels());
    gen.GenerateAll();
    return Sha256Hex(grid.data(), grid.size());
}

TEST_F(WorldCommandsTest, ExtremeSeedsGenerateAndMeshLikeTheOneLaneKernels) {
    constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    // Seeds at the ends of int are where seed arithmetic would overflow. Comparing hashes with the
    // one-lane kernels also requires the tool's result to be identical to the byte, not merely
    // close.
    for (int seed : {kMin, kMin + 1, -1, kMax - 4096, kMax}) {
        const std::string s = std::to_string(seed);
        auto gen = testsupport::RunProgram({"world", "gen", "--seed", s, "--width", "1", "--out", (dir / "g.grid").string()}, dir);
        ASSERT_EQ(gen.exitCode, 0) << "seed " << s << ": " << gen.err;
        auto line = nlohmann::json::parse(gen.out);
        EXPECT_EQ(line["seed"], seed);
        EXPECT_EQ(line["sha256"], OneLaneFingerprint(seed, 1)) << "seed " << s;
        // A world one chunk wide has 16 x 16 = 256 columns, so a full floor needs at least 256
        // cells of id 4.
        EXPECT_GE(line["counts"]["4"].get<size_t>(), 16u * 16u) << "seed " << s << ": a bedrock floor";

        auto mesh = testsupport::RunProgram({"world", "mesh", "--seed", s, "--chunk", "0,1,0", "--width", "1"}, dir);
        ASSERT_EQ(mesh.exitCode, 0) << "seed " << s << ": " << mesh.err;
        EXPECT_EQ(nlohmann::json::parse(mesh.out)["seed"], seed);
    }
}

TEST_F(WorldCommandsTest, NoisePrintsNineSignificantDigits) {
    Outcome r = World({"noise", "1.5", "20.25", "-3"});
    ASSERT_EQ(r.code, 0) << r.err;
    char expected[32];
    // Nine significant digits are enough to bring any float back exactly. The value is widened to
    // double only because printf takes doubles.
    std::snprintf(expected, sizeof expected, "%.9g\n", static_cast<double>(Simplex3(1.5f, 20.25f, -3.0f)));
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(World({"noise", "0", "0", "0"}).out, "0\n");
}

TEST_F(WorldCommandsTest, MeshCountsMatchTheMesher) {
    Outcome r = World({"mesh", "--seed", "7", "--chunk", "1,3,0", "--mode", "fast", "--width", "2"});
    ASSERT_EQ(r.code, 0) << r.err;
    auto line = nlohmann::json::parse(r.out);
    std::string bytes;
    Outcome gen = World({"gen", "--seed", "7", "--width", "2", "--out", (dir / "m.grid").string()});
    ASSERT_EQ(gen.code, 0);
    bytes = ReadFile(dir / "m.grid");
    BlockGrid grid(BlockGrid::Cells(32, 80, 32));
    // A plain byte copy works only because the file and BlockGrid share one cell order; a change
    // to either order would make the mesh counts drift here.
    std::copy(bytes.begin(), bytes.end(), reinterpret_cast<char*>(grid.data()));
    ChunkMesher mesher;
    ChunkMeshData mesh;
    // Build takes the chunk's origin in blocks: chunk 1,3,0 times 16 is 16,48,0.
    mesher.Build(grid, {16, 48, 0}, 16, GraphicsMode::Fast, ChunkColors{}, mesh);
    EXPECT_EQ(line["render"]["vertices"], mesh.verts.size());
    EXPECT_EQ(line["render"]["indices"], mesh.tris.size());
    EXPECT_EQ(line["collision"]["vertices"], mesh.coll_verts.size());
    EXPECT_EQ(line["collision"]["indices"], mesh.coll_tris.size());
    // Without this, two empty meshes would agree and the test would prove nothing.
    EXPECT_GT(mesh.verts.size(), 0u);
}

TEST_F(WorldCommandsTest, BadArgumentsAreRefusedWithUsage) {
    // Each entry breaks one rule. The large sizes guard the step from chunks to blocks: 268435456
    // x 16 is 2^32, which wraps to 0 in 32 bits and could pass a check made after multiplying.
    // 1e30 is a finite float, so it must be refused by range and not by parsing. Options valid for
    // one command, such as --mode or --out, are refused by the other.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"fly"},
        {"gen", "--seed", "1"},
        {"gen", "--seed", "x", "--out", (dir / "x").string()},
        {"gen", "--seed", "1", "--width", "0", "--out", (dir / "x").string()},
        {"gen", "--seed", "1", "--width", "100000", "--out", (dir / "x").string()},
        {"gen", "--seed", "1", "--width", "268435456", "--out", (dir / "x").string()},
        {"gen", "--seed", "1", "--width", "1", "--height", "2147483647", "--out", (dir / "x").string()},
        {"gen", "--seed", "1", "--out", (dir / "x").string(), "--colour", "red"},
        {"gen", "--seed", "1", "--seed", "2", "--out", (dir / "x").string()},
        {"gen", "--seed", "1", "--out", (dir / "x").string(), "--mode", "fast"},
        {"gen", "--seed"},
        {"noise", "1", "2"},
        {"noise", "1", "2", "nan"},
        {"noise", "1", "2", "1e30"},
        {"noise", "1", "2", "3abc"},
        {"mesh", "--seed", "1", "--chunk", "16,0,0"},
        {"mesh", "--seed", "1", "--chunk", "1,2"},
        {"mesh", "--seed", "1", "--chunk", "1,2,3", "--mode", "ultra"},
        {"mesh", "--seed", "1", "--chunk", "1,2,3", "--out", (dir / "x").string()},
    };
    for (const auto& args : cases) {
        Outcome r = World(args);
        EXPECT_EQ(r.code, 2) << (args.empty() ? "(none)" : args[0]) << " " << args.size();
        EXPECT_FALSE(r.err.empty());
        EXPECT_TRUE(r.out.empty());
    }
    // These arguments are well formed but the parent directory does not exist, so this is a
    // runtime failure with code 1, distinct from the usage errors' code 2.
    Outcome unwritable = World({"gen", "--seed", "1", "--width", "1", "--out", (dir / "missing" / "x").string()});
    EXPECT_EQ(unwritable.code, 1);
    EXPECT_NE(unwritable.err.find("cannot write"), std::string::npos);
}

}  // namespace
