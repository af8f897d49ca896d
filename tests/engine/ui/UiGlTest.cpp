// The UI drawn with GL into an offscreen window, checked pixel by pixel.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "engine/render/GlTestWindow.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"

namespace uitest {
namespace {

constexpr int kW = 200, kH = 100;

class UiGlScene : public UiScene {
protected:
    void OpenWindow(GlProfile profile = GlProfile::Default) {
        window = testing_gl::OpenTestWindow(kW, kH, profile);
    }
    // Clears to black, runs a frame and reads it back.
    void Draw() {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        Frame();
        pixels = window->ReadPixels();
    }
    // y counts from the bottom, as UI positions do.
    Color32 At(int x, int y) const {
        size_t i = (static_cast<size_t>(kH - 1 - y) * kW + static_cast<size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }
    template <class Pred>
    std::vector<glm::ivec2> Where(Pred pred) const {
        std::vector<glm::ivec2> out;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (pred(At(x, y))) out.push_back({x, y});
        return out;
    }
    Text* Label(const std::string& s, int size) {
        GameObject* obj = CreateUIObject("label", canvas->gameObject());
        obj->GetComponent<RectTransform>()->sizeDelta = {kW, kH};
        return obj->AddComponent<Text>([&](Text& t) {
            t.text = s;
            t.fontSize = size;
            t.alignment = TextAnchor::MiddleCenter;
        });
    }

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
    glEnable(GL_DEPTH_TEST);
    Draw();
    EXPECT_TRUE(ui->lastFrame().gl);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST)) << "the 3D renderer's state is put back";
    auto red = Where([](Color32 c) { return c.r > 200 && c.g < 50 && c.b < 50; });
    EXPECT_NEAR(static_cast<double>(red.size()), 50.0 * 60.0, 60.0);
    for (glm::ivec2 p : red) {
        EXPECT_GE(p.x, 50);
        EXPECT_LE(p.x, 100);
        EXPECT_GE(p.y, 20);
        EXPECT_LE(p.y, 80);
    }
    EXPECT_EQ(At(120, 50), (Color32{0, 0, 0, 255})) << "the unfilled half stays clear";
    EXPECT_GE(ui->lastFrame().textureUploads, 1);
    Draw();
    EXPECT_EQ(ui->lastFrame().textureUploads, 0) << "an unchanged texture is not uploaded again";
}

INSTANTIATE_TEST_SUITE_P(Profiles, UiGlProfileTest, ::testing::Values(GlProfile::Core33, GlProfile::Es30),
                         [](const auto& info) { return info.param == GlProfile::Es30 ? "Es30" : "Core33"; });

class UiGlTextTest : public UiGlScene {
protected:
    void SetUp() override {
        UiGlScene::SetUp();
        if (!Font::Default()) GTEST_SKIP() << "no system font";
        OpenWindow();
        if (!window) GTEST_SKIP() << "no GL context";
    }
    // The pixels a text lights up.
    std::vector<glm::ivec2> Ink(const std::string& s) {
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
    auto white = Where([](Color32 c) { return c.r > 120 && c.g > 120; });
    ASSERT_GT(red.size(), 50u);
    ASSERT_GT(green.size(), 50u);
    EXPECT_TRUE(white.empty()) << "the text's own white shows nowhere";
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
    EXPECT_EQ(ui->batch().commands().back().texture, own->atlas());
}

TEST_F(UiGlTextTest, ChineseGlyphsAreDrawnNotBoxes) {
    Font& font = *Font::Default();
    EXPECT_TRUE(font.HasCharacter(U'中'));
    EXPECT_TRUE(font.HasCharacter(U'文'));
    EXPECT_FALSE(font.HasCharacter(U'\U0010FFFD')) << "the missing-glyph reference";
    label = Label("", 60);
    auto zhong = Ink("中");
    auto wen = Ink("文");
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
    for (auto p : zhong)
        if (std::abs(p.x - kW / 2) <= 2) {
            top = std::max(top, p.y);
            bottom = std::min(bottom, p.y);
        }
    EXPECT_GT(top - bottom, 40);
}

}  // namespace
}  // namespace uitest
