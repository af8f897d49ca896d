/*
 * Paints the 16 x 16 tiles in code, from fixed colours and seeded hash noise, so the same id and
 * face give the same pixels on each run. PaintTile looks the id up in a table of painters and
 * passes the face on; an id without an entry gets dirt, and HasArt tells callers beforehand which
 * case applies. Several painters start from another one's finished tile and draw over it: grass
 * sides on dirt, ores on stone, moss and the oven on cobblestone, the crate on planks. A change to
 * such a base tile therefore shows in the tiles built on it.
 */
#include "BlockArt.h"

#include <cmath>
#include <functional>
#include <map>

namespace assetgen {
namespace {

// Scales the colour but keeps alpha, so cut-out texels stay cut out. Factors above 1 are allowed;
// channels that pass 1 are clamped, which shifts bright colours towards white.
Rgba Shade(Rgba c, float k) { return {glm::clamp(glm::vec3(c) * k, 0.0f, 1.0f), c.a}; }

// A base colour varied per texel and by soft blotches.
Canvas Speckled(Rgba base, float texelVariation, float blotchVariation, int seed) {
    // The factor is centred on 1 and each variation spreads half up and half down. Dirt, with 0.35
    // and 0.25, ranges from about 0.7 to 1.3. The blotches use another seed so that they don't
    // follow the per-texel grain.
    Canvas c(kTile, kTile);
    c.Paint([&](int x, int y) {
        float k = 1 + (Hash(x, y, seed) - 0.5f) * texelVariation + (ValueNoise(x, y, 5, seed + 7) - 0.5f) * blotchVariation;
        return Shade(base, k);
    });
    return c;
}

Canvas Dirt() { return Speckled(Hex(0x866043), 0.35f, 0.25f, 11); }
Canvas GrassTop() { return Speckled(Hex(0x5fa83a), 0.35f, 0.3f, 21); }

Canvas GrassSide() {
    Canvas c = Dirt();
    Canvas g = GrassTop();
    for (int x = 0; x < kTile; ++x) {
        // The hash is below 1, so the cast gives 0 to 2 and the fringe hangs 3 to 5 texels deep,
        // chosen per column. The grass texels come from the top tile at the same coordinates.
        int depth = 3 + static_cast<int>(Hash(x, 0, 23) * 3.0f);
        for (int y = 0; y < depth; ++y) c.Set(x, y, g.Get(x, y));
    }
    return c;
}

Canvas Stone() {
    Canvas c = Speckled(Hex(0x7d7d7d), 0.25f, 0.3f, 31);
    // A few darker cracks.
    for (int i = 0; i < 4; ++i) {
        // Positions run from 0 to 13, so the three texels of a crack, which reach one further
        // right and down, stay inside the tile.
        int x = static_cast<int>(Hash(i, 1, 33) * 14), y = static_cast<int>(Hash(i, 2, 33) * 14);
        c.Set(x, y, Hex(0x5e5e5e));
        c.Set(x + 1, y, Hex(0x5e5e5e));
        c.Set(x + 1, y + 1, Hex(0x666666));
    }
    return c;
}

Canvas Bedrock() {
    Canvas c(kTile, kTile);
    c.Paint([](int x, int y) {
        // The weights add up to 1, so n stays within 0 to 1 and the two thresholds split it into
        // light, middle and dark rock. The coarse noise dominates and forms patches; the hash
        // frays their borders.
        float n = ValueNoise(x, y, 3, 41) * 0.7f + Hash(x, y, 43) * 0.3f;
        Rgba base = n > 0.55f ? Hex(0x8a8a8a) : n > 0.35f ? Hex(0x4a4a4a) : Hex(0x1e1e1e);
        return Shade(base, 0.9f + Hash(x, y, 45) * 0.2f);
    });
    return c;
}

// Planks: horizontal boards with dark seams and offset joints.
Canvas Planks(uint32_t colour, int seed) {
    Canvas c = Speckled(Hex(colour), 0.12f, 0.1f, seed);
    Rgba seam = Shade(Hex(colour), 0.6f);
    // Each board is three rows of wood and a seam row, so the seams lie at y = 3, 7, 11 and 15.
    // The joints fall at x = 3, 10, 1 and 8 (the modulo wraps 17 and 24), which keeps neighbouring
    // boards from lining up.
    for (int board = 0; board < 4; ++board) {
        int y = board * 4 + 3;
        for (int x = 0; x < kTile; ++x) c.Set(x, y, seam);
        int joint = (board * 7 + 3) % kTile;
        for (int j = y - 3; j < y; ++j) c.Set(joint, j, seam);
        // Darkens roughly 15 percent of the texels in the board's middle row as grain.
        for (int x = 0; x < kTile; ++x)
            if (Hash(x, board, seed + 1) > 0.85f) c.Set(x, y - 2, Shade(Hex(colour), 0.85f));
    }
    return c;
}

Canvas Sand() { return Speckled(Hex(0xdbd3a0), 0.18f, 0.12f, 61); }

Canvas Gravel() {
    Canvas c = Speckled(Hex(0x837e7b), 0.2f, 0.1f, 71);
    // Pebbles are painted in order, so later ones overlap earlier ones; radii run from 1.2 to just
    // under 2.7. Parts beyond the tile's edge are dropped.
    for (int i = 0; i < 14; ++i) {
        glm::vec2 p(Hash(i, 0, 73) * 16, Hash(i, 1, 73) * 16);
        float r = 1.2f + Hash(i, 2, 73) * 1.5f;
        uint32_t tones[3] = {0x9b9590, 0x5f5a56, 0xa89f96};
        c.Disc(p, r, Hex(tones[i % 3]));
    }
    return c;
}

// All ores share the same stone, cracks included; the seed only moves and shapes the specks.
Canvas Ore(uint32_t speck, int seed) {
    Canvas c = Stone();
    for (int i = 0; i < 5; ++i) {
        // The corner lies between 2 and 12 and the speck extends one texel further, so a margin of
        // two texels of plain stone is left on each side.
        int x = 2 + static_cast<int>(Hash(i, 0, seed) * 11), y = 2 + static_cast<int>(Hash(i, 1, seed) * 11);
        c.Set(x, y, Hex(speck));
        c.Set(x + 1, y, Shade(Hex(speck), 0.8f));
        c.Set(x, y + 1, Shade(Hex(speck), 1.2f));
        // The fourth texel is filled about 60 percent of the time, which mixes square specks with
        // L-shaped ones.
        if (Hash(i, 2, seed) > 0.4f) c.Set(x + 1, y + 1, Hex(speck));
    }
    return c;
}

Canvas LogSide() {
    Canvas c(kTile, kTile);
    c.Paint([](int x, int y) {
        // The noise is added to the sine's phase, so the bark stripes, a little under four texels
        // apart, waver down the log instead of running straight. The result is moved from -1..1 to
        // 0..1.
        float stripe = std::sin(static_cast<float>(x) * 1.7f + ValueNoise(x, y, 4, 81) * 2.0f) * 0.5f + 0.5f;
        return Shade(Hex(0x6b5130), 0.75f + stripe * 0.35f + (Hash(x, y, 83) - 0.5f) * 0.1f);
    });
    return c;
}

Canvas LogTop() {
    Canvas c(kTile, kTile, Hex(0x6b5130));
    c.Paint([](int x, int y) {
        // The centre 7.5 lies between the four middle texels, which keeps the rings symmetric.
        // Texels further than 7 away, including the corners, become bark.
        float d = glm::length(glm::vec2(x - 7.5f, y - 7.5f));
        if (d > 7.0f) return Shade(Hex(0x6b5130), 0.9f + Hash(x, y, 91) * 0.15f);
        // Rings repeat every two texels, one light and one dark; the hash added to the distance
        // roughens their edges.
        float ring = std::fmod(d + Hash(x, y, 93) * 0.6f, 2.0f) < 1.0f ? 1.0f : 0.82f;
        return Shade(Hex(0xb89563), ring);
    });
    return c;
}

Canvas Leaves() {
    Canvas c(kTile, kTile);
    c.Paint([](int x, int y) {
        // A texel becomes a hole only in a low patch of the coarse noise, and even there about 30
        // percent stay leaf. The holes' alpha of 0.3 must stay above the 0.2 cutoff in BlockIcon,
        // or the leaf icon would get gaps.
        float h = Hash(x, y, 101), blob = ValueNoise(x, y, 3, 103);
        // Holes keep a dark green colour for the fast mode, which draws them opaque.
        if (blob < 0.32f && h > 0.3f) return Rgba(glm::vec3(Hex(0x1f4a16)), 0.3f);
        return Shade(Hex(0x3c8a2a), 0.75f + h * 0.45f);
    });
    return c;
}

Canvas Cobblestone() {
    Canvas c(kTile, kTile, Hex(0x5a5a5a));
    for (int i = 0; i < 9; ++i) {
        // Nine stones on a 3 x 3 grid, i % 3 giving the column and i / 3 the row, each pushed by
        // up to 1.5 texels. The fill colour shows between them as mortar.
        glm::vec2 p(2.5f + static_cast<float>(i % 3) * 5.3f + Hash(i, 0, 111) * 1.5f,
                    2.5f + static_cast<float>(i / 3) * 5.3f + Hash(i, 1, 111) * 1.5f);
        c.Disc(p, 2.6f, Shade(Hex(0x8f8f8f), 0.85f + Hash(i, 2, 111) * 0.3f));
        // A translucent spot up and to the left of the centre makes the stone look lit from that
        // corner.
        c.Disc(p - glm::vec2(0.6f), 1.2f, Hex(0xa5a5a5, 0.6f));
    }
    return c;
}

Canvas Bricks(uint32_t brick, uint32_t mortar, int seed) {
    Canvas c(kTile, kTile, Hex(mortar));
    for (int row = 0; row < 4; ++row) {
        // Odd rows shift by half a brick. There the brick for b = -1 starts at x = -4 and shows
        // texels 0 to 2, while b = 1 starts at 12 and is cut off at 15; Set drops the rest. The
        // two parts join into one brick when tiles repeat side by side.
        int offset = row % 2 ? 4 : 0;
        for (int b = -1; b < 2; ++b) {
            int x0 = b * 8 + offset, y0 = row * 4;
            for (int y = y0; y < y0 + 3; ++y)
                for (int x = x0; x < x0 + 7; ++x)
                    c.Set(x, y, Shade(Hex(brick), 0.85f + Hash(x, y, seed) * 0.3f));
        }
    }
    return c;
}

Canvas Cloth(uint32_t colour, int seed) {
    Canvas c(kTile, kTile);
    c.Paint([&](int x, int y) {
        // A checkerboard of full and slightly darker texels stands for the weave; the noise adds
        // at most 0.06 either way.
        float weave = ((x + y) % 2 == 0) ? 1.0f : 0.92f;
        return Shade(Hex(colour), weave + (Hash(x, y, seed) - 0.5f) * 0.12f);
    });
    return c;
}

// Moss replaces the cobblestone texel wherever the coarse noise exceeds 0.6, so it grows in
// connected patches rather than as single dots.
Canvas MossyStone() {
    Canvas c = Cobblestone();
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x)
            if (ValueNoise(x, y, 4, 121) > 0.6f) c.Set(x, y, Shade(Hex(0x4f7a33), 0.8f + Hash(x, y, 123) * 0.4f));
    return c;
}

Canvas Oven() {
    Canvas c = Cobblestone();
    // The order matters: the dark opening first, then the fire inside it, then the bright strip
    // within the fire. Each rectangle is opaque and hides what lies below.
    c.FillRect(3, 7, 10, 7, Hex(0x202020));
    c.FillRect(4, 10, 8, 3, Hex(0xd9782a));
    c.FillRect(5, 11, 6, 1, Hex(0xffd15a));
    c.FillRect(2, 2, 12, 2, Hex(0x3c3c3c));
    return c;
}

Canvas Crate() {
    // The boards go down first, so the frame and the diagonal brace cover the seams. The table
    // uses this tile for the sides, with plain planks on top and bottom.
    Canvas c = Planks(0xa47b45, 131);
    Rgba frame = Hex(0x5a3d1c);
    c.FillRect(0, 0, 16, 2, frame);
    c.FillRect(0, 14, 16, 2, frame);
    c.FillRect(0, 0, 2, 16, frame);
    c.FillRect(14, 0, 2, 16, frame);
    c.Line({1, 1}, {15, 15}, 2, frame);
    return c;
}

Canvas Obsidian() {
    Canvas c = Speckled(Hex(0x1c1429), 0.3f, 0.5f, 141);
    for (int i = 0; i < 6; ++i)
        c.Set(static_cast<int>(Hash(i, 0, 143) * 16), static_cast<int>(Hash(i, 1, 143) * 16), Hex(0x6b4a9a));
    return c;
}

Canvas Lamp() {
    Canvas c(kTile, kTile, Hex(0x8a6a2a));
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            // Sixteen panes of four texels each. Their straight edges pass through texel centres,
            // so the outer texels are half covered and the frame colour shines through as a soft
            // grid.
            float k = 0.85f + Hash(i, j, 151) * 0.3f;
            c.RoundRect({i * 4 + 0.5f, j * 4 + 0.5f}, {i * 4 + 3.5f, j * 4 + 3.5f}, 1, Shade(Hex(0xffe27a), k));
        }
    return c;
}

// Plants: alpha 0 around them, cut out in every graphics mode.
Canvas Flower(uint32_t petals, uint32_t centre) {
    Canvas c(kTile, kTile);
    c.Line({8, 15.5f}, {8, 7}, 1.5f, Hex(0x3f8a2a));
    c.Line({8, 12}, {5, 10}, 1.2f, Hex(0x4f9a34));
    for (int i = 0; i < 5; ++i) {
        // The step is a fifth of a full turn in radians, which spaces the five petals evenly
        // around (8, 5). The centre is painted after the loop to cover their inner edges.
        float a = static_cast<float>(i) * 1.2566f;
        c.Disc({8 + std::cos(a) * 2.2f, 5 + std::sin(a) * 2.2f}, 1.6f, Hex(petals));
    }
    c.Disc({8, 5}, 1.2f, Hex(centre));
    return c;
}

Canvas TallGrass() {
    Canvas c(kTile, kTile);
    for (int i = 0; i < 7; ++i) {
        // Roots stand at x = 2 to 14 on the tile's bottom edge; tips end between y = 3 and 9 and
        // lean up to two texels to either side.
        float x = 2 + static_cast<float>(i) * 2;
        float top = 3 + Hash(i, 0, 161) * 6;
        c.Line({x, 16}, {x + (Hash(i, 1, 161) - 0.5f) * 4, top}, 1.2f, Shade(Hex(0x5fa83a), 0.8f + Hash(i, 2, 161) * 0.4f));
    }
    return c;
}

Canvas Sapling() {
    Canvas c(kTile, kTile);
    // The stem comes first, so the discs of the crown hide its upper end.
    c.Line({8, 16}, {8, 8}, 1.6f, Hex(0x6b5130));
    c.Disc({8, 6}, 4, Hex(0x3c8a2a));
    c.Disc({5, 9}, 2.5f, Hex(0x4f9a34));
    c.Disc({11, 8}, 2.5f, Hex(0x2f7a22));
    return c;
}

Canvas Mushroom(uint32_t cap, bool spots) {
    Canvas c(kTile, kTile);
    c.FillRect(7, 9, 2, 7, Hex(0xe8e0cc));
    c.FillRect(8, 9, 1, 7, Hex(0xc8bfa8));
    // The cap gets its own canvas so that its alpha marks which texels to shade; on the shared
    // canvas it could not be told from the stem.
    Canvas capShape(kTile, kTile);
    capShape.Polygon({{2, 10}, {14, 10}, {12, 5}, {8, 3}, {4, 5}}, Hex(cap));
    // Lighter towards the top of the cap.
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            Rgba p = capShape.Get(x, y);
            // The factor falls by 0.05 per row: 1.10 at the cap's top row 3 and 0.80 at its bottom
            // row 9. Set replaces the stem texels underneath.
            if (p.a > 0) c.Set(x, y, Shade(p, 1.25f - static_cast<float>(y) * 0.05f));
        }
    if (spots) {
        c.Disc({6, 7}, 1, Hex(0xffffff));
        c.Disc({10, 6}, 1, Hex(0xffffff));
    }
    return c;
}

Canvas DeadBush() {
    Canvas c(kTile, kTile);
    Rgba twig = Hex(0x8a6a3a);
    c.Line({8, 16}, {8, 9}, 1.2f, twig);
    c.Line({8, 11}, {3, 5}, 1, twig);
    c.Line({8, 10}, {13, 4}, 1, twig);
    c.Line({5, 7}, {4, 2}, 1, twig);
    c.Line({11, 6}, {13, 9}, 1, twig);
    return c;
}

using Painter = std::function<Canvas(Face)>;

// Adapts a painter that looks the same from every side to the table's signature by ignoring the
// face.
Painter Same(Canvas (*f)()) {
    return [f](Face) { return f(); };
}

// Built on the first call and shared afterwards. The entries hold functions, so nothing is painted
// until PaintTile calls one. Ids must be unique: a map keeps just one of two equal keys, without
// an error.
const std::map<uint8_t, Painter>& Painters() {
    static const std::map<uint8_t, Painter> table = {
        {1, Same(Dirt)},
        {2, [](Face f) { return f == Face::Top ? GrassTop() : f == Face::Side ? GrassSide() : Dirt(); }},
        {3, Same(Stone)},
        {4, Same(Bedrock)},
        {5, [](Face) { return Planks(0xb08a52, 51); }},
        {6, Same(Sand)},
        {7, Same(Gravel)},
        {8, [](Face) { return Ore(0x262626, 201); }},
        {9, [](Face) { return Ore(0xd8a77a, 203); }},
        {10, [](Face) { return Ore(0xf4d03f, 205); }},
        {11, [](Face) { return Ore(0x5de8e0, 207); }},
        {12, [](Face) { return Ore(0xd42a2a, 209); }},
        {13, [](Face f) { return f == Face::Side ? LogSide() : LogTop(); }},
        {14, Same(Leaves)},
        {15, Same(Cobblestone)},
        {16, [](Face) { return Bricks(0x9c4a3a, 0xb8aea0, 161); }},
        {17, [](Face) { return Planks(0xc9a66b, 171); }},
        {18, [](Face) { return Planks(0x5c3d22, 181); }},
        {19, [](Face) { return Cloth(0xeeeeee, 191); }},
        {20, [](Face) { return Bricks(0x8a8a8a, 0x5a5a5a, 201); }},
        {21, [](Face f) { return f == Face::Side ? Oven() : Cobblestone(); }},
        {22, Same(MossyStone)},
        {23, [](Face) { return Cloth(0xb83232, 231); }},
        {24, [](Face) { return Cloth(0x3a5cc4, 241); }},
        {25, [](Face) { return Cloth(0xe6c229, 251); }},
        {26, Same(Obsidian)},
        {27, [](Face f) { return f == Face::Side ? Crate() : Planks(0xa47b45, 271); }},
        {28, Same(Lamp)},
        {129, [](Face) { return Flower(0xd42a2a, 0xf4d03f); }},
        {130, [](Face) { return Flower(0xf4d03f, 0xb8761e); }},
        {131, Same(TallGrass)},
        {132, Same(Sapling)},
        {133, [](Face) { return Mushroom(0xc42a2a, true); }},
        {134, [](Face) { return Mushroom(0x9a6a44, false); }},
        {135, [](Face) { return Flower(0x4a7ae0, 0xffffff); }},
        {136, Same(DeadBush)},
    };
    return table;
}

}  // namespace

bool HasArt(uint8_t id) { return Painters().count(id) > 0; }

// Paints afresh on each call, so callers that need many texels should keep the returned canvas.
Canvas PaintTile(uint8_t id, Face face) {
    auto it = Painters().find(id);
    return it == Painters().end() ? Dirt() : it->second(face);
}

}  // namespace assetgen
