// The triangles graphics emit: fills, slices, text lines; and how a frame batches them.
#include <algorithm>
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Font.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"

namespace uitest {
namespace {

// Adds up half the cross product of two sides for each triangle: (0,0), (10,0), (0,10) gives 50.
// The absolute value makes the winding irrelevant, but overlapping triangles count twice, so a
// matching area also speaks against overlaps.
float Area(const VertexHelper& vh) {
    float area = 0;
    for (size_t i = 0; i + 2 < vh.indices.size(); i += 3) {
        glm::vec2 a = vh.vertices[vh.indices[i]].position, b = vh.vertices[vh.indices[i + 1]].position,
                  c = vh.vertices[vh.indices[i + 2]].position;
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

// Goes by the vertices, whether or not an index uses them. Without vertices the result is an
// inside-out rectangle starting at 1e9, so callers must not ask for the bounds of an empty mesh.
Rect Bounds(const VertexHelper& vh) {
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const auto& v : vh.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

struct FillCase {
    const char* name;
    Image::FillMethod method;
    // Held as an int because its meaning depends on the method: a side for the straight fills, a
    // starting edge for the radial ones.
    int origin;
    bool clockwise;
    float amount;
    float areaShare;  // of the 200 x 100 rectangle
    Rect bounds;      // local, pivot in the centre
};
// The test library finds this function by the argument's type and prints the case's name in place
// of its raw bytes.
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class ImageFillTest : public UiScene, public ::testing::WithParamInterface<FillCase> {};

TEST_P(ImageFillTest, CoversItsShareOfTheRectangle) {
    const FillCase& c = GetParam();
    Image* img = Box("bar", {400, 300}, {200, 100});
    img->type = Image::Type::Filled;
    img->fillMethod = c.method;
    img->fillOrigin = c.origin;
    img->fillClockwise = c.clockwise;
    img->fillAmount = c.amount;
    VertexHelper vh;
    img->Populate(vh);
    EXPECT_NEAR(Area(vh), c.areaShare * 200 * 100, 1.0f);
    // An empty fill has no bounds to compare.
    if (c.areaShare == 0) return;
    Rect b = Bounds(vh);
    EXPECT_NEAR(b.x, c.bounds.x, 1e-3f);
    EXPECT_NEAR(b.y, c.bounds.y, 1e-3f);
    EXPECT_NEAR(b.width, c.bounds.width, 1e-3f);
    EXPECT_NEAR(b.height, c.bounds.height, 1e-3f);
}

using FM = Image::FillMethod;
// Bounds follow from the rectangle's extent, -100 to 100 by -50 to 50. A quarter from the right is
// 0.25 * 200 = 50 wide and starts at x = 50; a tenth from the top is 10 high and starts at y = 40.
// Amounts outside 0 to 1 are clamped, so 3.0 fills all and -1.0 nothing. The names become test
// names and may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImageFillTest,
    ::testing::Values(FillCase{"HalfFromTheLeft", FM::Horizontal, Image::Left, true, 0.5f, 0.5f, {-100, -50, 100, 100}},
                      FillCase{"QuarterFromTheRight", FM::Horizontal, Image::Right, true, 0.25f, 0.25f, {50, -50, 50, 100}},
                      FillCase{"TenthFromTheTop", FM::Vertical, Image::Top, true, 0.1f, 0.1f, {-100, 40, 200, 10}},
                      FillCase{"OverfullIsFull", FM::Vertical, Image::Bottom, true, 3.0f, 1.0f, {-100, -50, 200, 100}},
                      FillCase{"NegativeIsEmpty", FM::Horizontal, Image::Left, true, -1.0f, 0.0f, {}},
                      // From the top, clockwise: a quarter turn covers the top-right quadrant.
                      FillCase{"RadialQuarterClockwise", FM::Radial360, Image::Origin360Top, true, 0.25f, 0.25f, {0, 0, 100, 50}},
                      FillCase{"RadialQuarterAnticlockwise", FM::Radial360, Image::Origin360Top, false, 0.25f, 0.25f, {-100, 0, 100, 50}},
                      FillCase{"RadialHalfFromTheBottom", FM::Radial360, Image::Origin360Bottom, true, 0.5f, 0.5f, {-100, -50, 100, 100}},
                      FillCase{"RadialFull", FM::Radial360, Image::Origin360Right, true, 1.0f, 1.0f, {-100, -50, 200, 100}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiScene, SlicedImageKeepsItsBordersAndStretchesTheMiddle) {
    auto tex = std::make_shared<Texture2D>(30, 30);
    auto sprite = Sprite::Create(tex);
    sprite->border = {10, 10, 10, 10};
    Image* img = Box("panel", {400, 300}, {200, 100});
    img->sprite = sprite;
    img->type = Image::Type::Sliced;
    VertexHelper vh;
    img->Populate(vh);
    // Three by three pieces with four vertices each; neighbours share none, since each piece has
    // its own texture range. The checks below rely on the bottom-left piece coming first and on
    // its third vertex being the corner towards the middle.
    ASSERT_EQ(vh.vertices.size(), 9u * 4u);
    // The bottom-left corner piece: 10 x 10 units showing the texture's first 10 x 10 texels.
    EXPECT_EQ(vh.vertices[2].position, glm::vec2(-90, -40));
    // The border is 10 of 30 texels, so it ends at a third of the texture.
    EXPECT_NEAR(vh.vertices[2].uv.x, 1.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(Area(vh), 200 * 100, 0.01f);
}

TEST_F(UiScene, PreserveAspectFitsTheSpriteInside) {
    auto sprite = Sprite::Create(std::make_shared<Texture2D>(10, 20));
    Image* img = Box("icon", {400, 300}, {200, 100});
    img->sprite = sprite;
    img->preserveAspect = true;
    VertexHelper vh;
    img->Populate(vh);
    Rect b = Bounds(vh);
    // A 10 x 20 sprite in 200 x 100 can grow by min(200 / 10, 100 / 20) = 5, giving 50 x 100,
    // centred at x = -25.
    EXPECT_EQ(b, Rect(-25, -50, 50, 100));
}

// A kept image mesh must come out as a new image with the same fields would make it, whatever
// changed since it was made: its own fields, its sprite's, its texture's size or its rectangle.
struct MeshChange {
    const char* name;
    // Run on both images, so it must set fields to fixed values and not depend on what they were.
    std::function<void(Image&)> change;
};
void PrintTo(const MeshChange& c, std::ostream* os) { *os << c.name; }

class KeptImageMeshTest : public UiScene, public ::testing::WithParamInterface<MeshChange> {
protected:
    Image* Sliced(const std::string& name) {
        Image* img = Box(name, {400, 300}, {200, 100});
        // Each image gets its own sprite and texture. If they were shared, changing the kept
        // image's sprite would also change the fresh one before its turn.
        img->sprite = Sprite::Create(std::make_shared<Texture2D>(30, 30));
        img->sprite->border = {10, 10, 10, 10};
        img->type = Image::Type::Sliced;
        return img;
    }
    static VertexHelper Made(const Image& img) {
        VertexHelper vh;
        img.Populate(vh);
        return vh;
    }
};

TEST_P(KeptImageMeshTest, FollowsTheChange) {
    Image* kept = Sliced("kept");
    // Populating here is what makes the image keep a mesh; without it the later Populate would
    // have nothing outdated to reuse.
    VertexHelper before = Made(*kept);
    GetParam().change(*kept);
    Image* fresh = Sliced("fresh");
    // The fresh image gets the change before its first Populate, so its mesh cannot come from an
    // earlier state.
    GetParam().change(*fresh);
    VertexHelper after = Made(*kept), expected = Made(*fresh);
    ASSERT_EQ(after.vertices.size(), expected.vertices.size());
    EXPECT_EQ(after.indices, expected.indices);
    for (size_t i = 0; i < after.vertices.size(); ++i) {
        EXPECT_EQ(after.vertices[i].position, expected.vertices[i].position) << i;
        EXPECT_EQ(after.vertices[i].uv, expected.vertices[i].uv) << i;
        EXPECT_EQ(after.vertices[i].color, expected.vertices[i].color) << i;
    }
    // Guards the test itself: a change that made no difference to the mesh would pass even if the
    // kept one were never renewed.
    bool same = before.indices == after.indices && before.vertices.size() == after.vertices.size() &&
                std::equal(before.vertices.begin(), before.vertices.end(), after.vertices.begin(),
                           [](const UiVertex& a, const UiVertex& b) {
                               return a.position == b.position && a.uv == b.uv && a.color == b.color;
                           });
    EXPECT_FALSE(same) << "the change shows";
}

// Some rows set several fields because one alone would show nothing: the fill fields matter only
// for a filled image, and preserveAspect only where the sprite's shape differs from the 200 x 100
// rectangle, hence the simple type and the 10 x 30 sprite.
INSTANTIATE_TEST_SUITE_P(
    Changes, KeptImageMeshTest,
    ::testing::Values(
        MeshChange{"Size", [](Image& i) { i.rectTransform()->sizeDelta = {120, 80}; }},
        MeshChange{"Pivot", [](Image& i) { i.rectTransform()->pivot = {0, 0}; }},
        MeshChange{"Colour", [](Image& i) { i.color = Color::red(); }},
        MeshChange{"StateTint", [](Image& i) { i.stateTint = Color(0.5f, 0.5f, 0.5f, 1); }},
        MeshChange{"SpriteBorder", [](Image& i) { i.sprite->border = {2, 2, 2, 2}; }},
        MeshChange{"SpriteRect", [](Image& i) { i.sprite->rect = Rect(0, 0, 15, 30); }},
        MeshChange{"SpritePixelsPerUnit", [](Image& i) { i.sprite->pixelsPerUnit = 25; }},
        MeshChange{"TextureSize", [](Image& i) { i.sprite->texture->Reinitialize(60, 60); }},
        MeshChange{"NoSprite", [](Image& i) { i.sprite = nullptr; }},
        MeshChange{"Filled", [](Image& i) { i.type = Image::Type::Filled; i.fillAmount = 0.5f; }},
        MeshChange{"FillOrigin", [](Image& i) { i.type = Image::Type::Filled; i.fillAmount = 0.5f; i.fillOrigin = Image::Right; }},
        MeshChange{"Radial", [](Image& i) { i.type = Image::Type::Filled; i.fillMethod = Image::FillMethod::Radial360; i.fillAmount = 0.3f; }},
        MeshChange{"RadialTurn", [](Image& i) { i.type = Image::Type::Filled; i.fillMethod = Image::FillMethod::Radial360; i.fillAmount = 0.3f; i.fillClockwise = false; }},
        MeshChange{"PreserveAspect", [](Image& i) { i.type = Image::Type::Simple; i.sprite->rect = Rect(0, 0, 10, 30); i.preserveAspect = true; }},
        MeshChange{"CanvasPixelsPerUnit", [](Image& i) { i.canvas()->referencePixelsPerUnit = 50; }}),
    [](const auto& info) { return std::string(info.param.name); });

class TextLayoutTest : public UiScene {
protected:
    void SetUp() override {
        UiScene::SetUp();
        // Skipping in SetUp keeps the test body from running, so the tests below can count on a
        // default font.
        if (!Font::Default()) GTEST_SKIP() << "no system font";
    }
    Text* MakeText(const std::string& s, glm::vec2 size, TextAnchor anchor = TextAnchor::UpperLeft) {
        GameObject* obj = CreateUIObject("text", canvas->gameObject());
        auto* rt = obj->GetComponent<RectTransform>();
        rt->sizeDelta = size;
        return obj->AddComponent<Text>([&](Text& t) {
            t.text = s;
            t.fontSize = 20;
            t.alignment = anchor;
        });
    }
};

TEST_F(TextLayoutTest, ChineseTextWrapsBetweenCharactersAndLatinAtSpaces) {
    Text* cn = MakeText("使用摇杆控制角色移动", {100, 200});
    // Ten characters of about 20 units each need some 200 units, twice the width, and the text has
    // no spaces at which to break.
    TextLayout cnLayout = cn->Layout();
    EXPECT_GT(cnLayout.lineCount, 1);
    EXPECT_EQ(cnLayout.quads.size(), 10u) << "every character drawn once";
    // Wide enough for one word at this size but not for two.
    Text* en = MakeText("alpha beta gamma", {70, 200});
    TextLayout enLayout = en->Layout();
    EXPECT_EQ(enLayout.lineCount, 3) << "one word a line";
    // The box runs from -35 to 35; the extra half unit allows for glyph edges that reach slightly
    // past their advance.
    for (const auto& q : enLayout.quads) EXPECT_LE(q.position.xMax(), 35.5f) << "nothing runs past the right edge";
    Text* lines = MakeText("a\nb\n\nc", {300, 300});
    // The empty line between the two newlines counts as a line of its own.
    EXPECT_EQ(lines->Layout().lineCount, 4);
    EXPECT_GT(en->preferredWidth(), 70) << "preferred width is unwrapped";
}

TEST_F(TextLayoutTest, AlignmentPlacesTheBlock) {
    struct Case {
        TextAnchor anchor;
        float expectX;  // where the block's left edge lies (-150 left, centred, right)
        bool top;
    };
    Text* probe = MakeText("Hi", {300, 100});
    // Measured and not written down, so the expected edges hold for whatever font the system
    // offers.
    float w = probe->preferredWidth();
    const Case cases[] = {
        {TextAnchor::UpperLeft, -150, true},
        {TextAnchor::MiddleCenter, -w / 2, false},
        {TextAnchor::LowerRight, 150 - w, false},
    };
    for (const Case& c : cases) {
        probe->alignment = c.anchor;
        TextLayout l = probe->Layout();
        ASSERT_EQ(l.quads.size(), 2u);
        EXPECT_NEAR(l.quads[0].position.x, c.expectX, 3.0f);  // glyph bearings are a few pixels
        // The box's top edge lies at y = 50. A line at the top comes within 8 of it, while a
        // centred or bottom line stays clearly below.
        float top = l.quads[0].position.yMax();
        if (c.top) EXPECT_NEAR(top, 50, 8.0f);
        else EXPECT_LT(top, 30.0f);
    }
}

// Layout is called before each change, so there is a kept result that could be outdated, and again
// after it to see that the result was made anew.
TEST_F(TextLayoutTest, AKeptLayoutFollowsEveryChange) {
    Text* t = MakeText("ab", {300, 100});
    ASSERT_EQ(t->Layout().quads.size(), 2u);
    t->text = "abc";
    EXPECT_EQ(t->Layout().quads.size(), 3u);
    t->color = Color::red();
    EXPECT_EQ(t->Layout().quads[0].color, Color::red());
    float x = t->Layout().quads[0].position.x;
    t->alignment = TextAnchor::UpperRight;
    EXPECT_GT(t->Layout().quads[0].position.x, x);
    t->rectTransform()->sizeDelta = {12, 100};  // narrower than one letter: a line each
    EXPECT_EQ(t->Layout().lineCount, 3);
    Rect before = t->Layout().quads[0].uv;
    // A glyph of another size has its own place in the atlas, so its texture coordinates must
    // change even though text and box do not.
    canvas->scaleFactor = 2;  // glyphs rasterised at twice the size
    EXPECT_NE(t->Layout().quads[0].uv, before);
}

TEST_F(TextLayoutTest, ItsTrianglesFollowItsTextAndTintBackAndForth) {
    Text* t = MakeText("ab", {300, 100});
    auto populate = [&] {
        VertexHelper vh;
        // Adds 4 vertices and 6 indices ahead of the text, as another graphic in the same mesh
        // would.
        vh.AddQuad(Rect(0, 0, 1, 1), Rect(0, 0, 1, 1), Color32{});  // what came before stays first
        t->Populate(vh);
        return vh;
    };
    VertexHelper ab = populate();
    // 4 + 2 letters * 4 = 12; with "abc" it becomes 4 + 3 * 4 = 16.
    ASSERT_EQ(ab.vertices.size(), 12u);
    // Skips the 6 indices of the first quad. The text's smallest index must then be 4; a 0 would
    // mean that its triangles point at the other quad.
    EXPECT_EQ(*std::min_element(ab.indices.begin() + 6, ab.indices.end()), 4u) << "indices count on from what was there";
    t->text = "abc";
    EXPECT_EQ(populate().vertices.size(), 16u);
    // Back to the first text: neither the third letter nor any moved vertex may be left over from
    // "abc". Vertex 4 is the first that belongs to the text.
    t->text = "ab";
    VertexHelper again = populate();
    ASSERT_EQ(again.vertices.size(), 12u);
    EXPECT_EQ(again.vertices[4].position, ab.vertices[4].position);
    t->stateTint = Color(0.5f, 0.5f, 0.5f, 1);
    EXPECT_EQ(populate().vertices[4].color, (t->color * t->stateTint).ToColor32());
    // A white tint must give the first colour back, so tints are applied to the text's colour
    // afresh and do not pile up on the kept vertices.
    t->stateTint = Color::white();
    EXPECT_EQ(populate().vertices[4].color, ab.vertices[4].color);
    t->color = Color::red();
    EXPECT_EQ(populate().vertices[4].color, Color::red().ToColor32());
}

TEST_F(TextLayoutTest, AFullAtlasGrowsAndTheFrameStillDrawsEveryGlyph) {
    auto where = Font::FindSystemFont("sans-serif:lang=zh-cn");
    ASSERT_TRUE(where);
    auto small = Font::FromFile(where->file, where->faceIndex, 64);  // room for a handful of glyphs
    ASSERT_TRUE(small);
    // The first text fits; the second one, drawn after it, makes the atlas grow.
    Text* first = MakeText("若未", {2000, 200});
    const std::string text = "及时保存游戏进度背包中的物品将会丢失饱食度为零时会扣除血量";
    Text* second = MakeText(text, {2000, 200});
    for (Text* t : {first, second}) {
        t->font = small;
        t->fontSize = 24;
    }
    Frame();
    EXPECT_GT(small->atlas()->width(), 64);
    const UiBatch& batch = ui->batch();
    // Four vertices per glyph, counted in characters and not in UTF-8 bytes: (2 + 29) * 4 = 124.
    EXPECT_EQ(batch.vertices().size(), (2 + DecodeUtf8(text).size()) * 4) << "no glyph is missing";
    for (const UiVertex& v : batch.vertices()) {
        EXPECT_LE(v.uv.x, 1.0f);
        EXPECT_LE(v.uv.y, 1.0f);
    }
    // The first text was laid out before the atlas grew; it points at its glyph's new place.
    const Font::Glyph* glyph = small->GetGlyph(U'若', 24);
    ASSERT_TRUE(glyph);
    EXPECT_EQ(batch.vertices()[0].uv, glyph->uv.min());
}

// Glyphs added after the atlas reached its texture are copied in by their rows only; the texture
// ends up as it would had every glyph been there from the start.
TEST(FontAtlasTest, GlyphsAddedLaterReachTheTextureAsIfAddedAtOnce) {
    auto where = Font::FindSystemFont("sans-serif:lang=zh-cn");
    if (!where) GTEST_SKIP() << "no system font";
    struct Case {
        const char* name;
        std::u32string later;  // added after the first glyph was flushed
    };
    const Case cases[] = {{"one more glyph", U"未"}, {"enough to grow the atlas", U"及时保存游戏进度背包中的物品将会丢失"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto stepwise = Font::FromFile(where->file, where->faceIndex, 64);
        auto atOnce = Font::FromFile(where->file, where->faceIndex, 64);
        ASSERT_TRUE(stepwise && atOnce);
        // Called for its effect: asking for a glyph draws it into the atlas, and Flush then brings
        // it to the texture.
        ASSERT_TRUE(stepwise->GetGlyph(U'若', 24));
        stepwise->Flush();
        // Marks the state of the texture before the later glyphs, for the question below about
        // which rows have changed since.
        const uint64_t flushed = stepwise->atlas()->version();
        const int firstSize = stepwise->atlas()->height();
        for (char32_t ch : c.later) stepwise->GetGlyph(ch, 24);
        stepwise->Flush();
        // The same glyphs in the same order as in the stepwise font, so both atlases place them
        // alike and can be compared pixel by pixel.
        for (char32_t ch : U"若" + c.later) atOnce->GetGlyph(ch, 24);
        atOnce->Flush();
        ASSERT_EQ(stepwise->atlas()->width(), atOnce->atlas()->width());
        EXPECT_TRUE(stepwise->atlas()->GetPixels32() == atOnce->atlas()->GetPixels32());
        // Only where the atlas kept its size; growing replaces the whole texture, so there is no
        // small range of rows to expect.
        if (stepwise->atlas()->height() == firstSize) {
            auto rows = stepwise->atlas()->RowsChangedSince(flushed);
            ASSERT_TRUE(rows);
            // At a height of 64 this allows fewer than 32 rows, room for one glyph of size 24 but
            // not for a copy of everything.
            EXPECT_LT(rows->count, firstSize / 2) << "only the rows of the new glyph";
        }
    }
}

// Compares vertices, indices and draw commands. The ASSERTs on the sizes come first because the
// loops index both batches by the kept one's length; a failed one leaves this function but not the
// calling test.
void ExpectSameBatch(const UiBatch& kept, const UiBatch& fresh, const std::string& after) {
    ASSERT_EQ(kept.vertices().size(), fresh.vertices().size()) << after;
    for (size_t i = 0; i < kept.vertices().size(); ++i) {
        const UiVertex &a = kept.vertices()[i], &b = fresh.vertices()[i];
        // Stops at the first difference, since one misplaced graphic would otherwise report each
        // vertex after it.
        ASSERT_TRUE(a.position == b.position && a.uv == b.uv && a.color == b.color) << after << ", vertex " << i;
    }
    EXPECT_EQ(kept.indices(), fresh.indices()) << after;
    ASSERT_EQ(kept.commands().size(), fresh.commands().size()) << after;
    for (size_t i = 0; i < kept.commands().size(); ++i) {
        const UiDrawCommand &a = kept.commands()[i], &b = fresh.commands()[i];
        EXPECT_TRUE(a.texture == b.texture && a.firstIndex == b.firstIndex && a.indexCount == b.indexCount)
            << after << ", draw " << i;
    }
}

TEST_F(UiScene, AKeptBatchIsTheBatchBuiltAfresh) {
    if (!Font::Default()) GTEST_SKIP() << "no system font";
    auto other = std::make_shared<Texture2D>(4, 4), third = std::make_shared<Texture2D>(8, 8);
    Image* panel = Box("panel", {200, 200}, {300, 300});
    Image* first = Box("first", {20, 20}, {10, 10}, panel->gameObject());
    Image* second = Box("second", {60, 20}, {10, 10}, panel->gameObject());
    Text* label = CreateUIObject("label", panel->gameObject())->AddComponent<Text>([](Text& t) { t.text = "12"; });
    RawImage* picture = CreateUIObject("picture", canvas->gameObject())->AddComponent<RawImage>([&](RawImage& r) {
        r.texture = other;
    });
    Image* last = Box("last", {300, 300}, {10, 10});
    // The changes pile up: each starts from the scene the one before left, so their order matters,
    // as with the graphic that is switched off and then on again. They cover changes that alter
    // vertices in place, such as a colour, and those that alter their number and shift all that
    // follows, such as a longer text.
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"nothing", [] {}},
        {"a colour", [&] { second->color = Color(1, 0, 0, 1); }},
        {"a place", [&] { first->rectTransform()->anchoredPosition = {30, 30}; }},
        {"the parent's place", [&] { panel->rectTransform()->anchoredPosition = {250, 210}; }},
        {"a turn", [&] { second->transform()->setLocalRotation(glm::angleAxis(0.5f, glm::vec3(0, 0, 1))); }},
        {"a longer text", [&] { label->text = "12345"; }},
        {"a shorter text", [&] { label->text = "9"; }},
        {"a texture", [&] { picture->texture = third; }},
        {"a graphic switched off", [&] { first->setEnabled(false); }},
        {"it switched on", [&] { first->setEnabled(true); }},
        {"an object hidden", [&] { second->gameObject()->SetActive(false); }},
        {"a new graphic", [&] { Box("new", {100, 100}, {20, 20}, panel->gameObject()); }},
        {"a graphic gone", [&] {
             Destroy(last->gameObject());
             // From here on last points to an object that is gone, so no later change may use it.
             Frame();  // it goes at the frame's end
         }},
        {"the fill", [&] {
             panel->type = Image::Type::Filled;
             panel->fillAmount = 0.3f;
         }},
        {"the screen", [&] { Screen::width = 1024; }},
    };
    for (const auto& [what, change] : changes) {
        change();
        Frame();
        UiBatch fresh;
        // Built from nothing over the same graphics, so it cannot carry over a mistake that the
        // kept batch made in an earlier round.
        fresh.Build(Canvas::GraphicsInDrawOrder(), {}, nullptr);
        ExpectSameBatch(ui->batch(), fresh, what);
    }
}

TEST_F(UiScene, FrameBatchesGraphicsThatShareATexture) {
    if (!Font::Default()) GTEST_SKIP() << "no system font";
    auto other = std::make_shared<Texture2D>(4, 4);
    for (int i = 0; i < 5; ++i) Box("plain" + std::to_string(i), {50.0f + i * 10, 50}, {10, 10});
    GameObject* label = CreateUIObject("label", canvas->gameObject());
    label->AddComponent<Text>([](Text& t) { t.text = "ok"; });
    CreateUIObject("picture", canvas->gameObject())->AddComponent<RawImage>([&](RawImage& r) { r.texture = other; });
    Box("after", {300, 300}, {10, 10});
    // Switched off, so it must add neither to the count of graphics nor to the draw calls.
    Box("hidden", {300, 300}, {10, 10})->setEnabled(false);
    Frame();
    const UiFrameStats& s = ui->lastFrame();
    EXPECT_EQ(s.graphics, 8) << "5 plain, the text, the raw image, the last plain one";
    // Plain images and text share the glyph atlas; the raw image breaks the run once.
    EXPECT_EQ(s.drawCalls, 3);
    EXPECT_FALSE(s.gl);
    // One draw for the five plain images and the text, one for the raw image, and one for the
    // plain image after it. That last one cannot join the first run, as it has to be drawn on top
    // of the picture.
    ASSERT_EQ(ui->batch().commands().size(), 3u);
    EXPECT_EQ(ui->batch().commands()[0].texture, Font::Default()->atlas().get());
    EXPECT_EQ(ui->batch().commands()[1].texture, other.get());
}

}  // namespace
}  // namespace uitest
