// The pictures and sounds the asset generator writes at build time, read back as the game
// reads them.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/render/Texture2D.h"
#include "world/BlockFacts.h"

namespace {

using engine::Color32;
using engine::Texture2D;

// The atlas is 8 of these on a side, 128 x 128 pixels, so a uv step of 1/8 is one tile.
constexpr int kTile = 16;

// The counts sort texels by alpha: transparent is 0, half is 1 to 127, opaque is 128 to 255. So
// opaque here does not mean an alpha of exactly 255. The three add up to 256 for a tile.
struct Tile {
    std::vector<Color32> texels;
    int transparent = 0, half = 0, opaque = 0;
};

// The 16 x 16 texels of the tile whose lower-left uv corner is given.
Tile TileAt(const Texture2D& atlas, glm::vec2 uv) {
    Tile t;
    // Times 8 turns the uv corner into a column and row, then kTile into pixels: u = 0.375 gives
    // column 3 and x0 = 48. Rounding, not truncation, keeps a u a hair below 0.375 from landing on
    // column 2.
    int x0 = static_cast<int>(std::lround(uv.x * 8)) * kTile, y0 = static_cast<int>(std::lround(uv.y * 8)) * kTile;
    for (int y = y0; y < y0 + kTile; ++y)
        for (int x = x0; x < x0 + kTile; ++x) {
            Color32 c = atlas.GetPixel32(x, y);
            t.texels.push_back(c);
            if (c.a == 0) ++t.transparent;
            else if (c.a < 128) ++t.half;
            else ++t.opaque;
        }
    return t;
}

class AtlasTest : public ::testing::Test {
protected:
    // One atlas is loaded for the whole suite and shared by its tests. A failed load leaves the
    // pointer null, so each test asserts it before dereferencing.
    static void SetUpTestSuite() { atlas = Texture2D::Load("textures/atlas"); }
    static void TearDownTestSuite() { atlas.reset(); }
    static inline std::shared_ptr<Texture2D> atlas;
};

TEST_F(AtlasTest, IsEightByEightTilesOfSixteenPixels) {
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->width(), 8 * kTile);
    EXPECT_EQ(atlas->height(), 8 * kTile);
}

TEST_F(AtlasTest, EveryCubeTileIsOpaqueButTheLeavesWhichHaveHalfTransparentHoles) {
    ASSERT_TRUE(atlas);
    for (int id = 1; id <= 28; ++id) {
        const BlockTiles& t = blocks::Facts(static_cast<uint8_t>(id)).tiles;
        for (glm::vec2 uv : {t.side, t.top, t.bottom}) {
            SCOPED_TRACE("id " + std::to_string(id) + " tile (" + std::to_string(uv.x) + ", " + std::to_string(uv.y) + ")");
            Tile tile = TileAt(*atlas, uv);
            // This holds for the leaves too: their holes have an alpha of 1 to 127, which TileAt
            // counts as half, not as transparent.
            EXPECT_EQ(tile.transparent, 0);
            // Id 14 is the leaves block. Of its 256 texels more than 10 must be holes and more
            // than 100 solid, loose bounds that leave the drawn pattern free to change.
            if (id == 14) {
                EXPECT_GT(tile.half, 10) << "holes the fancy modes cut out";
                EXPECT_GT(tile.opaque, 100);
            } else {
                EXPECT_EQ(tile.opaque, kTile * kTile);
            }
        }
    }
}

TEST_F(AtlasTest, PlantSpritesAreCutOutOnAClearBackground) {
    ASSERT_TRUE(atlas);
    for (int id = 129; id <= 136; ++id) {
        SCOPED_TRACE(id);
        // The side tile is enough, because the plant ids use the same tile for side, top and
        // bottom.
        Tile tile = TileAt(*atlas, blocks::Facts(static_cast<uint8_t>(id)).tiles.side);
        EXPECT_GT(tile.transparent, 60);
        EXPECT_GT(tile.opaque, 15);
    }
}

TEST_F(AtlasTest, TilesOfDifferentPlacesDifferAndEachHasTexture) {
    ASSERT_TRUE(atlas);
    // Several blocks and faces share a tile. The set keeps one entry for each uv corner; with
    // repeats, the pairwise comparison below would compare a tile with itself and fail.
    std::set<std::pair<float, float>> places;
    for (int id : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 129,
                   130, 131, 132, 133, 134, 135, 136}) {
        const BlockTiles& t = blocks::Facts(static_cast<uint8_t>(id)).tiles;
        for (glm::vec2 uv : {t.side, t.top, t.bottom}) places.insert({uv.x, uv.y});
    }
    std::vector<Tile> tiles;
    std::vector<std::string> names;
    for (auto [u, v] : places) {
        tiles.push_back(TileAt(*atlas, {u, v}));
        names.push_back("(" + std::to_string(u) + ", " + std::to_string(v) + ")");
    }
    for (size_t i = 0; i < tiles.size(); ++i) {
        // Each texel is packed into one number, alpha included, to count distinct colours. The red
        // value is cast before its shift because as a signed int a value of 128 or more would not
        // fit when moved up by 24 bits.
        std::set<uint32_t> colours;
        for (Color32 c : tiles[i].texels)
            colours.insert((static_cast<uint32_t>(c.r) << 24) | (c.g << 16) | (c.b << 8) | c.a);
        EXPECT_GT(colours.size(), 4u) << "tile " << names[i] << " is a flat colour";
        // Starting from j = 0 and stopping before i compares each pair once. One differing texel
        // is enough to pass.
        for (size_t j = 0; j < i; ++j) EXPECT_NE(tiles[i].texels, tiles[j].texels) << "tiles " << names[i] << " and " << names[j];
    }
}

TEST(GeneratedPicturesTest, TheInterfaceIconParticleAndSkyPicturesExist) {
    std::vector<std::string> paths = {
        "textures/ui/joystick_ring", "textures/ui/joystick_knob", "textures/ui/button", "textures/ui/finger",
        "textures/ui/day_dial",      "textures/ui/panel",         "textures/ui/slot",   "textures/ui/reticule",
        "textures/icons/block_2",    "textures/icons/sword_wood", "textures/icons/meat_cooked",
        "textures/sky_day",          "textures/sky_night",        "textures/particles/dust"};
    // Blocks that crumble need a particle picture named after their id. By the rule in
    // BlockFactsTest these are ids 1 to 29 without 4, which adds 28 paths.
    for (int id = 1; id < 256; ++id)
        if (blocks::Facts(static_cast<uint8_t>(id)).crumbs) paths.push_back("textures/particles/block_" + std::to_string(id));
    for (const auto& p : paths) {
        SCOPED_TRACE(p);
        auto tex = Texture2D::Load(p);
        ASSERT_TRUE(tex);
        // A picture can load and still be entirely clear, so at least one texel must have an alpha
        // above 0.
        int visible = 0;
        for (Color32 c : tex->GetPixels32()) visible += c.a > 0;
        EXPECT_GT(visible, 0);
    }
}

TEST(GeneratedPicturesTest, TheNightSkyIsDarkerThanTheDaySky) {
    auto day = Texture2D::Load("textures/sky_day"), night = Texture2D::Load("textures/sky_night");
    ASSERT_TRUE(day && night);
    // The first, middle and last rows are sampled in column 0 only, so a difference elsewhere in a
    // row goes unnoticed. The day colour must be more than twice as bright: a night sum of 60
    // needs a day sum of at least 121.
    for (int y : {0, day->height() / 2, day->height() - 1}) {
        Color32 d = day->GetPixel32(0, y), n = night->GetPixel32(0, y);
        EXPECT_GT(d.r + d.g + d.b, 2 * (n.r + n.g + n.b)) << "row " << y;
    }
}

// The loudest sample regardless of sign. Widening to int lets the lowest 16-bit sample, -32768,
// count as 32768. A clip without samples gives 0, which fails a lower bound but passes an upper
// one.
int Peak(const engine::AudioClip& clip) {
    int peak = 0;
    for (int16_t s : clip.data()) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

TEST(GeneratedSoundsTest, EachBlockMaterialHasFourDifferentPlaceAndDigSounds) {
    // Six stems, two kinds and four variants make 48 clips. The empty kind is the placing sound,
    // so the paths run from "sounds/stone1" to "sounds/dig_cloth4".
    for (std::string stem : {"stone", "wood", "grass", "gravel", "sand", "cloth"})
        for (std::string kind : {"", "dig_"}) {
            // Whole sample vectors are the set's elements, so two identical clips collapse into
            // one and the size falls below 4.
            std::set<std::vector<int16_t>> variants;
            for (int n = 1; n <= 4; ++n) {
                std::string path = "sounds/" + kind + stem + std::to_string(n);
                SCOPED_TRACE(path);
                auto clip = engine::AudioClip::Load(path);
                ASSERT_TRUE(clip);
                EXPECT_GT(clip->length(), 0.05f);
                EXPECT_LT(clip->length(), 1.0f);
                EXPECT_GT(Peak(*clip), 10000);
                variants.insert(clip->data());
            }
            EXPECT_EQ(variants.size(), 4u) << kind << stem;
        }
}

TEST(GeneratedSoundsTest, LandingSoundsAndAQuietLoopableMusic) {
    auto small = engine::AudioClip::Load("sounds/fallsmall"), big = engine::AudioClip::Load("sounds/fallbig");
    ASSERT_TRUE(small && big);
    EXPECT_GT(big->length(), small->length());
    auto music = engine::AudioClip::Load("sounds/music_calm");
    ASSERT_TRUE(music);
    EXPECT_GT(music->length(), 20.0f);
    EXPECT_LT(Peak(*music), 20000) << "calm: well below full scale";
    // The loop has no click where its end meets its start.
    const auto& d = music->data();
    // When the music repeats, the last sample is followed by the first, and a large jump between
    // them is heard as a click. The 2000 allowed is about 6 per cent of the 16-bit full scale.
    EXPECT_LT(std::abs(d.back() - d.front()), 2000);
}

}  // namespace
