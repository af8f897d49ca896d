/*
 * Checks how materials hold, share and load their values, and how a texture keeps its pixels and
 * tells a backend what to upload. The material tests go from property defaults, through the copy a
 * renderer makes for itself, to JSON files that a fixture writes into a temporary folder and loads
 * through the global assets path. The texture tests work on pixel data alone: writes gather until
 * Apply moves the version on, and a backend then asks which rows changed since the version it
 * holds. Several bad inputs are checked through the captured log too.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Debug.h"
#include "engine/platform/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"

namespace {

using namespace engine;

TEST(MaterialTest, KindsDeclareTheirPropertiesWithDefaults) {
    Material lit(ShaderKind::Lit);
    EXPECT_TRUE(lit.HasProperty("_Color"));
    EXPECT_EQ(lit.color(), Color::white());
    EXPECT_FALSE(lit.HasProperty("_Stars"));
    Material sky(ShaderKind::Skybox);
    EXPECT_TRUE(sky.HasProperty("_Stars"));
    EXPECT_FALSE(sky.HasProperty("_Color"));
    // Switching the kind keeps shared values and adds the new kind's others.
    lit.setColor(Color::red());
    lit.setShader(ShaderKind::ChunkFancy);
    EXPECT_EQ(lit.color(), Color::red());
    EXPECT_TRUE(lit.HasProperty("_ShadowStrength"));
}

TEST(MaterialTest, ARendererGivesOutItsOwnCopiesSoOthersKeepTheSharedOriginal) {
    Runtime runtime;
    auto shared = Material::Create(ShaderKind::Lit, nullptr, Color::white());
    auto* a = GameObject::Create("a")->AddComponent<MeshRenderer>();
    auto* b = GameObject::Create("b")->AddComponent<MeshRenderer>();
    a->setSharedMaterial(shared);
    b->setSharedMaterial(shared);
    // The first call to material() gives `a` its own copy, so this write leaves `b` and the shared
    // original white.
    a->material()->SetColor("_Color", Color::red());
    EXPECT_EQ(a->material()->color(), Color::red());
    EXPECT_EQ(b->sharedMaterial()->color(), Color::white());
    EXPECT_EQ(shared->color(), Color::white());
    EXPECT_EQ(a->material(), a->material()) << "the copy is made once";
}

// Points the assets path at a folder under the test temp directory. The path is global and
// outlives the fixture, so TearDown must put the source assets back, or later tests would look for
// their files here.
class MaterialFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::path(::testing::TempDir()) / "material-assets";
        std::filesystem::create_directories(dir / "materials");
        Resources::setAssetsPath(dir);
    }
    void TearDown() override { Resources::setAssetsPath(BLOCKWORLD_SOURCE_ASSETS); }
    void Write(const std::string& name, const std::string& text) {
        // The stream is a temporary that closes at the end of this statement, so the text is
        // written out before a test calls Load.
        std::ofstream(dir / "materials" / name) << text;
    }
    std::filesystem::path dir;
};

TEST_F(MaterialFileTest, LoadsAShaderAndItsValuesAndSkipsMalformedEntries) {
    Write("night.json", R"({"shader": "skybox", "colors": {"_TopColor": [0.1, 0.2, 0.3], "_Bad": "red"},
                           "floats": {"_Stars": 1, "_SunSize": "big"}})");
    LogCapture log;
    auto m = Material::Load("materials/night");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->shader(), ShaderKind::Skybox);
    // Three numbers are enough for a colour: alpha is filled in as 1.
    EXPECT_EQ(m->GetColor("_TopColor"), Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_FLOAT_EQ(m->GetFloat("_Stars"), 1);
    EXPECT_FLOAT_EQ(m->GetFloat("_SunSize"), 0.04f) << "the malformed value leaves the default";
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "_Bad"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "_SunSize"));
}

TEST_F(MaterialFileTest, MissingUnreadableAndUnknownShaderFilesGiveNoMaterial) {
    Write("broken.json", "{not json");
    Write("odd.json", R"({"shader": "glow"})");
    LogCapture log;
    EXPECT_FALSE(Material::Load("materials/none"));
    EXPECT_FALSE(Material::Load("materials/broken"));
    EXPECT_FALSE(Material::Load("materials/odd"));
    EXPECT_FALSE(Material::Load("../outside"));
    // Four failed loads, four errors: one apiece is expected.
    EXPECT_EQ(log.Count(LogLevel::Error), 4);
}

TEST(Texture2DTest, PixelsCountFromTheLowerLeftAndPicturesFromTheTop) {
    Picture pic{2, 2, {255, 0, 0, 255, 0, 255, 0, 255,    // top row: red, green
                       0, 0, 255, 255, 255, 255, 255, 255}};  // bottom row: blue, white
    auto tex = Texture2D::FromPicture(pic);
    ASSERT_TRUE(tex);
    // Row 0 is the bottom one, so (0, 0) is the blue that stands third in the picture and (1, 1)
    // the green that stands second.
    EXPECT_EQ(tex->GetPixel32(0, 0), (Color32{0, 0, 255, 255}));
    EXPECT_EQ(tex->GetPixel32(1, 1), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(tex->ToPicture().pixels, pic.pixels);
}

TEST(Texture2DTest, WritesNeedApplyAndWrongSizesOrPlacesAreRefused) {
    Texture2D tex(2, 3);
    uint64_t v = tex.version();
    tex.SetPixel(1, 2, Color::red());
    tex.SetPixel(5, 5, Color::green());  // outside: ignored
    EXPECT_EQ(tex.version(), v);
    tex.Apply();
    EXPECT_GT(tex.version(), v);
    EXPECT_EQ(tex.GetPixel(1, 2), Color::red());
    // In a 2 x 3 texture (9, 9) clamps to (1, 2), the texel written above. The write at (5, 5) was
    // dropped rather than clamped, or this would read green.
    EXPECT_EQ(tex.GetPixel(9, 9), Color::red()) << "reads clamp to the edge";
    LogCapture log;
    EXPECT_FALSE(tex.SetPixels(std::vector<Color>(5)));
    EXPECT_TRUE(tex.SetPixels(std::vector<Color>(6, Color::blue())));
    EXPECT_EQ(tex.GetPixel(0, 0), Color::blue());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST(Texture2DTest, ABlockWriteChangesItsRowsOnlyAndABackendOneVersionBehindTakesJustThose) {
    Texture2D tex(4, 6);
    const uint64_t fresh = tex.version();
    const Color32 ink{10, 20, 30, 40}, white{};
    EXPECT_TRUE(tex.SetPixels32(1, 2, 2, 3, std::vector<Color32>(6, ink)));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(tex.GetPixel32(x, y), x >= 1 && x < 3 && y >= 2 && y < 5 ? ink : white) << x << "," << y;
    tex.SetPixel(0, 0, Color::red());
    tex.Apply();
    auto rows = tex.RowsChangedSince(fresh);
    ASSERT_TRUE(rows);
    // Both writes came before a single Apply, so they share one version step and one span: rows 2
    // to 4 from the block and row 0 from the pixel give first 0 and count 5, with the untouched
    // row 1 taken along.
    EXPECT_EQ(rows->first, 0);
    EXPECT_EQ(rows->count, 5) << "the block's rows and the pixel's";
    EXPECT_FALSE(tex.RowsChangedSince(fresh - 1)) << "a backend further behind takes the whole texture";

    uint64_t applied = tex.version();
    tex.Apply();
    ASSERT_TRUE(tex.RowsChangedSince(applied));
    // A span of zero rows means there is nothing to upload, while an empty result means the whole
    // texture must be taken, so callers must tell the two apart.
    EXPECT_EQ(tex.RowsChangedSince(applied)->count, 0) << "nothing written";
    applied = tex.version();
    tex.Reinitialize(4, 6);
    EXPECT_FALSE(tex.RowsChangedSince(applied)) << "new storage takes the whole texture";

    LogCapture log;
    // This asks for columns 3 and 4 where the last is 3. The write is refused whole, not clipped,
    // which is why (3, 0) must still be white below.
    EXPECT_FALSE(tex.SetPixels32(3, 0, 2, 1, std::vector<Color32>(2, ink))) << "reaches outside";
    EXPECT_FALSE(tex.SetPixels32(0, 0, 2, 2, std::vector<Color32>(3, ink))) << "too few colours";
    EXPECT_EQ(tex.GetPixel32(3, 0), white);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

}  // namespace
