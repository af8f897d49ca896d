// The UI drawn with GL into an offscreen window, checked pixel by pixel.
#include <optional>

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "engine/render/GlTestWindow.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"

namespace engine {
// Found by lookup in the enum's namespace; test listings name the profile.
static void PrintTo(const GlProfile& p, std::ostream* os) {
    // The profile's numeric value is the index, so these names must stand in the enum's order, and
    // a new profile needs a name here too.
    static const char* const kNames[] = {"Default", "Core33", "Es30"};
    *os << kNames[static_cast<int>(p)];
}
}  // namespace engine

namespace uitest {
namespace {

constexpr int kW = 200, kH = 100;

class UiGlScene : public UiScene {
protected:
    // Uses `size` as it is at the call, so a test that wants another size sets it first. The
    // window may come back null when the context can't be had; callers check it before drawing.
    void OpenWindow(GlProfile profile = GlProfile::Default) {
        window = testing_gl::OpenTestWindow(size.x, size.y, profile);
    }
    // Clears to black, runs a frame and reads it back.
    void Draw() {
        // Each picture starts from opaque black, so nothing from an earlier frame can pass for
        // newly drawn pixels.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        Frame();
        pixels = window->ReadPixels();
    }
    // y counts from the bottom, as UI positions do.
    Color32 At(int x, int y) const {
        // The pixels are stored top row first, four bytes each, so y is flipped. In a 200 x 100
        // window At(120, 50) reads row 49: (49 * 200 + 120) * 4 = byte 39680.
        size_t i = (static_cast<size_t>(size.y - 1 - y) * static_cast<size_t>(size.x) + static_cast<size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }
    // Scans in a fixed order, bottom row first and left to right, so two results from windows of
    // one size are equal exactly when the same pixels match. The glyph comparisons rely on this.
    template <class Pred>
    std::vector<glm::ivec2> Where(Pred pred) const {
        std::vector<glm::ivec2> out;
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x)
                if (pred(At(x, y))) out.push_back({x, y});
        return out;
    }
    // A centred text of the window's size.
    Text* Label(const std::string& s, int fontSize, GameObject* parent = nullptr) {
        GameObject* obj = CreateUIObject("label", parent ? parent : canvas->gameObject());
        obj->GetComponent<RectTransform>()->sizeDelta = size;
        return obj->AddComponent<Text>([&](Text& t) {
            t.text = s;
            t.fontSize = fontSize;
            t.alignment = TextAnchor::MiddleCenter;
        });
    }

    glm::ivec2 size{kW, kH};
    std::unique_ptr<Window> window;
    std::vector<uint8_t> pixels;
};

class UiGlProfileTest : public UiGlScene, public ::testing::WithParamInterface<GlProfile> {};

TEST_P(UiGlProfileTest, FilledImageAtHalfCoversHalfItsRectangle) {
    OpenWindow(GetParam());
    if (!window) GTEST_SKIP() << "no GL context of this kind";
    Image* bar = Box("bar", {100, 50}, {100, 60});  // x 50..150, y 20..80
    bar->color = Color::red();
    bar->type = Image::Type::Filled;
    bar->fillAmount = 0.5f;
    // Turned on before drawing so that the check below has a state to find restored.
    glEnable(GL_DEPTH_TEST);
    Draw();
    EXPECT_TRUE(ui->lastFrame().gl);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST)) << "the 3D renderer's state is put back";
    auto red = Where([](Color32 c) { return c.r > 200 && c.g < 50 && c.b < 50; });
    // Half of 100 x 60 is 50 x 60 = 3000 pixels; the slack of 60 is one column of the bar's
    // height.
    EXPECT_NEAR(static_cast<double>(red.size()), 50.0 * 60.0, 60.0);
    for (glm::ivec2 p : red) {
        EXPECT_GE(p.x, 50);
        EXPECT_LE(p.x, 100);
        EXPECT_GE(p.y, 20);
        EXPECT_LE(p.y, 80);
    }
    // x = 120 lies inside the bar's rectangle but right of its middle at 100.
    EXPECT_EQ(At(120, 50), (Color32{0, 0, 0, 255})) << "the unfilled half stays clear";
    EXPECT_GE(ui->lastFrame().textureUploads, 1);
    // Nothing changed since the first frame, which had to upload at least one texture, so this
    // frame must manage with what is already on the GPU.
    Draw();
    EXPECT_EQ(ui->lastFrame().textureUploads, 0) << "an unchanged texture is not uploaded again";
}

// The name is a choice between two, so a third profile added here would also be called "Core33"
// and clash; extend the lambda with the list.
INSTANTIATE_TEST_SUITE_P(Profiles, UiGlProfileTest, ::testing::Values(GlProfile::Core33, GlProfile::Es30),
                         [](const auto& info) { return info.param == GlProfile::Es30 ? "Es30" : "Core33"; });

class UiGlTextTest : public UiGlScene {
protected:
    // A skip here also keeps the test body from running, so the tests can use the default font and
    // the window without checking them again.
    void SetUp() override {
        UiGlScene::SetUp();
        if (!Font::Default()) GTEST_SKIP() << "no system font";
        OpenWindow();
        if (!window) GTEST_SKIP() << "no GL context";
    }
    // The pixels a text lights up.
    std::vector<glm::ivec2> Ink(const std::string& s) {
        // Replaces the text of `label`, which the test must have created first, and runs a whole
        // frame. `pixels` and the UI's batch then describe this string until the next draw.
        label->text = s;
        Draw();
        return Where([](Color32 c) { return c.r + c.g + c.b > 200; });
    }
    Text* label = nullptr;
};

TEST_F(UiGlTextTest, ColourTagColoursItsGlyphs) {
    label = Label("<color=#FF0000>HHH</color><color=green>HHH</color>", 30);
    Draw();
    auto red = Where([](Color32 c) { return c.r > 120 && c.g < 40 && c.b < 40; });
    auto green = Where([](Color32 c) { return c.g > 60 && c.r < 40 && c.b < 40; });
    // Red and green both high can come from neither tag's colour, only from glyphs drawn in the
    // text's own colour.
    auto white = Where([](Color32 c) { return c.r > 120 && c.g > 120; });
    ASSERT_GT(red.size(), 50u);
    ASSERT_GT(green.size(), 50u);
    EXPECT_TRUE(white.empty()) << "the text's own white shows nowhere";
    // Both start at the far extreme, so the loops can only move them inward: the rightmost red
    // pixel must end up left of the leftmost green one.
    int redRight = 0, greenLeft = kW;
    for (auto p : red) redRight = std::max(redRight, p.x);
    for (auto p : green) greenLeft = std::min(greenLeft, p.x);
    EXPECT_LT(redRight, greenLeft) << "the red run comes first";
}

TEST_F(UiGlTextTest, TextsWithTheirOwnFontAreDrawnToo) {
    auto where = Font::FindSystemFont("sans-serif:lang=zh-cn");
    ASSERT_TRUE(where);
    auto own = Font::FromFile(where->file, where->faceIndex, 256);
    ASSERT_TRUE(own);
    label = Label("", 40);
    label->font = own;
    EXPECT_GT(Ink("字").size(), 100u);
    // Ink has just drawn, so the last command is that text's. Its texture shows that the glyph
    // came from this font's atlas and not from the default font's.
    EXPECT_EQ(ui->batch().commands().back().texture, own->atlas().get());
}

TEST_F(UiGlTextTest, ChineseGlyphsAreDrawnNotBoxes) {
    Font& font = *Font::Default();
    EXPECT_TRUE(font.HasCharacter(U'中'));
    EXPECT_TRUE(font.HasCharacter(U'文'));
    EXPECT_FALSE(font.HasCharacter(U'\U0010FFFD')) << "the missing-glyph reference";
    label = Label("", 60);
    auto zhong = Ink("中");
    auto wen = Ink("文");
    // A font without the characters would draw the same picture for each of them, so both must
    // differ from this one and from each other.
    auto missing = Ink("\xF4\x8F\xBF\xBD");  // U+10FFFD: whatever the font draws for a missing glyph
    auto latin = Ink("A");
    ASSERT_GT(zhong.size(), 100u);
    ASSERT_GT(wen.size(), 100u);
    ASSERT_GT(latin.size(), 50u);
    EXPECT_NE(zhong, wen);
    EXPECT_NE(zhong, missing);
    EXPECT_NE(wen, missing);
    // 中 has its long vertical stroke through the middle: the centre column is inked far up and down.
    int top = 0, bottom = kH;
    // Looks at the five columns 98 to 102. With no ink there, top - bottom stays 0 - 100 and the
    // check below fails.
    for (auto p : zhong)
        if (std::abs(p.x - kW / 2) <= 2) {
            top = std::max(top, p.y);
            bottom = std::min(bottom, p.y);
        }
    EXPECT_GT(top - bottom, 40);
}

// A loading screen: a caption and its shadow over a dark panel are drawn, then change to
// characters never drawn before. A small atlas grows at such a change and moves the glyphs
// it holds, among them those of a title that does not change.
struct CaptionCase {
    // Also becomes the suffix of the test's name, so it may hold only characters that GoogleTest
    // accepts there.
    const char* name;
    int atlasSize;      // 0: the built-in font
    const char* first;  // the caption before the changes
};
void PrintTo(const CaptionCase& c, std::ostream* os) { *os << c.name; }

// One set of texts under a common root, so that switching the root shows or hides the title,
// shadow and caption together. The title has no field because it never changes.
struct LoadingTexts {
    GameObject* root;
    Text* shadow;
    Text* caption;

    void Show(const std::string& s) { shadow->text = caption->text = s; }
};

class UiGlCaptionTest : public UiGlScene, public ::testing::WithParamInterface<CaptionCase> {
protected:
    void SetUp() override {
        UiGlScene::SetUp();
        where = Font::FindSystemFont("sans-serif:lang=zh-cn");
        if (!Font::Default() || !where) GTEST_SKIP() << "no system font";
        // Set before the window is opened and any text is made, since both take their dimensions
        // from it.
        size = {480, 120};
        OpenWindow();
        if (!window) GTEST_SKIP() << "no GL context";
    }
    std::shared_ptr<Font> Load(int atlasSize) const { return Font::FromFile(where->file, where->faceIndex, atlasSize); }
    LoadingTexts MakeTexts(GameObject* panel, const std::shared_ptr<Font>& font, const std::string& first) {
        GameObject* root = CreateUIObject("texts", panel);
        root->GetComponent<RectTransform>()->sizeDelta = size;
        Text* title = Label("Loading", 24, root);
        title->alignment = TextAnchor::UpperCenter;
        // Braced initialisers are evaluated left to right, so the shadow is created before the
        // caption and is the earlier sibling.
        LoadingTexts t{root, Label("", 44, root), Label("", 44, root)};
        t.shadow->color = {0, 0, 0, 0.8f};
        // Three pixels right and three down, as y counts upwards.
        t.shadow->rectTransform()->anchoredPosition = {3, -3};
        // A null font leaves the texts on the built-in one.
        for (Text* text : {title, t.shadow, t.caption}) text->font = font;
        t.Show(first);
        return t;
    }
    // Draws the frame with one set of texts only; returns its pixels.
    std::vector<uint8_t> DrawOnly(const LoadingTexts& shown, const LoadingTexts& hidden) {
        hidden.root->SetActive(false);
        shown.root->SetActive(true);
        Draw();
        return pixels;
    }
    std::optional<Font::Location> where;
};

// Pixels whose colour is far from the other picture's.
int Differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    // Counts a pixel once however many channels differ, and ignores alpha. Both pictures must have
    // the same size, as the loop runs over the first one's length.
    int n = 0;
    for (size_t i = 0; i + 3 < a.size(); i += 4)
        for (size_t k = 0; k < 3; ++k)
            if (std::abs(a[i + k] - b[i + k]) > 32) {
                ++n;
                break;
            }
    return n;
}

int Ink(const std::vector<uint8_t>& p) {
    int n = 0;
    // The dark panel adds up to about 31 + 23 + 18 = 72, far below 300, so only light text counts.
    for (size_t i = 0; i + 3 < p.size(); i += 4) n += p[i] + p[i + 1] + p[i + 2] > 300;
    return n;
}

TEST_P(UiGlCaptionTest, ACaptionChangedToNewCharactersIsDrawnLikeAFreshOne) {
    const CaptionCase& c = GetParam();
    std::shared_ptr<Font> own = c.atlasSize ? Load(c.atlasSize) : nullptr;
    // No font of its own is right only for the built-in case; otherwise the load has failed.
    ASSERT_TRUE(own || !c.atlasSize);
    auto fresh = Load(2048);  // the largest atlas: it never grows or moves its glyphs
    ASSERT_TRUE(fresh);
    const Color dark{0.12f, 0.09f, 0.07f, 1};
    Image* panel = Box("panel", glm::vec2(size) * 0.5f, size);
    panel->color = dark;
    LoadingTexts live = MakeTexts(panel->gameObject(), own, c.first);
    LoadingTexts reference = MakeTexts(panel->gameObject(), fresh, "");
    // This draw also puts the first caption's glyphs in the atlas, so the later changes meet an
    // atlas already in use.
    ASSERT_GT(Ink(DrawOnly(live, reference)), 300) << "the first caption is on screen";
    Font& font = own ? *own : *Font::Default();
    // Taken after the first caption is drawn, so any growth found at the end comes from the
    // changes.
    const int firstAtlas = font.atlas()->width();
    for (const char* next : {"正在生成世界", "生成区域", "挖掘", "生成植被", "生成地形"}) {
        SCOPED_TRACE(next);
        live.Show(next);
        reference.Show(next);
        std::vector<uint8_t> changed = DrawOnly(live, reference);
        std::vector<uint8_t> expected = DrawOnly(reference, live);
        int ink = Ink(expected);
        ASSERT_GT(ink, 300);
        // Two percent of the lit pixels may differ: with 1000 lit, 20. Stale or misplaced glyphs
        // would differ far more.
        EXPECT_LE(Differences(changed, expected), ink / 50) << "the changed caption shows the new characters";
        // `At` reads `pixels`, which now holds the reference picture, so the changed one is put
        // back first.
        pixels = changed;
        const Color32 corner = At(1, 1), want = dark.ToColor32();
        EXPECT_NEAR(corner.r, want.r, 2) << "the panel keeps its colour";
        EXPECT_NEAR(corner.g, want.g, 2);
        EXPECT_NEAR(corner.b, want.b, 2);
    }
    if (c.atlasSize) {
        EXPECT_GT(font.atlas()->width(), firstAtlas) << "the new characters made the atlas grow";
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, UiGlCaptionTest,
                         ::testing::Values(CaptionCase{"BuiltInFont", 0, "Blockworld 方块世界"},
                                           CaptionCase{"GrowingAtlas", 64, "方块"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace uitest
