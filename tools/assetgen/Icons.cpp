// Item icons: a small shaded cube for every block with art, and drawn tools, armour, food
// and materials.
#include <cmath>
#include <functional>

#include "BlockArt.h"
#include "Pictures.h"
#include "world/BlockFacts.h"

namespace assetgen {
namespace {

// Twice kTile; FlatIcon's halving of coordinates depends on that ratio.
constexpr int kIcon = 32;

struct Parallelogram {
    // A point of the face is origin + u * edgeU + v * edgeV, in icon pixels with y pointing down.
    glm::vec2 origin, edgeU, edgeV;
    float shade;
    Face face;
};

// Where pixel p falls in the parallelogram, as (u, v) in 0..1, or negative outside.
glm::vec2 Inverse(const Parallelogram& f, glm::vec2 p) {
    // The edges are the matrix columns, so its inverse turns an offset back into (u, v); they must
    // not be parallel. For the left side face, p = (9, 19.75) is offset by (7, 11.25), which gives
    // u = 0.5 and v = 0.5.
    glm::mat2 m(f.edgeU, f.edgeV);
    glm::vec2 uv = glm::inverse(m) * (p - f.origin);
    // The upper bounds are exclusive, so u and v times 16 stay below 16 and index a valid texel.
    bool inside = uv.x >= 0 && uv.x < 1 && uv.y >= 0 && uv.y < 1;
    return inside ? uv : glm::vec2(-1);
}

Canvas BlockIcon(uint8_t id) {
    // Three faces meeting at (16, 16) form a cube from x = 2 to 30 and y = 1 to 31. The falling
    // shades light it from above, with the right side darkest.
    const Parallelogram faces[3] = {
        {{2, 8.5f}, {14, -7.5f}, {14, 7.5f}, 1.0f, Face::Top},
        {{2, 8.5f}, {14, 7.5f}, {0, 15}, 0.8f, Face::Side},
        {{16, 16}, {14, -7.5f}, {0, 15}, 0.62f, Face::Side},
    };
    // Painted once ahead of the pixel loop and indexed like faces, so the two arrays must keep the
    // same order.
    Canvas tiles[3] = {PaintTile(id, Face::Top), PaintTile(id, Face::Side), PaintTile(id, Face::Side)};
    Canvas icon(kIcon, kIcon);
    for (int y = 0; y < kIcon; ++y)
        for (int x = 0; x < kIcon; ++x)
            for (int i = 0; i < 3; ++i) {
                // Sampled at the pixel's centre. A negative u is Inverse's mark for outside; after
                // the first face that contains the pixel, the loop stops.
                glm::vec2 uv = Inverse(faces[i], {x + 0.5f, y + 0.5f});
                if (uv.x < 0) continue;
                Rgba t = tiles[i].Get(static_cast<int>(uv.x * kTile), static_cast<int>(uv.y * kTile));
                // The icon shows leaves whole, whatever the see-through texels.
                float alpha = t.a > 0.2f ? 1.0f : 0.0f;
                // Texels with alpha 0 blend to nothing and stay clear.
                icon.Blend(x, y, {glm::vec3(t) * faces[i].shade, alpha});
                break;
            }
    return icon;
}

// Doubles each texel to 2 x 2 pixels without smoothing. Set copies alpha too, so the clear
// surroundings of a plant stay clear.
Canvas FlatIcon(uint8_t id) {
    Canvas tile = PaintTile(id, Face::Side), icon(kIcon, kIcon);
    for (int y = 0; y < kIcon; ++y)
        for (int x = 0; x < kIcon; ++x) icon.Set(x, y, tile.Get(x / 2, y / 2));
    return icon;
}

Rgba Handle() { return Hex(0x7a5430); }

Canvas Sword(uint32_t blade) {
    Canvas c(kIcon, kIcon);
    // Painted from back to front: blade, its translucent shine, the guard at a right angle to the
    // blade, and last the grip, which covers the lower end of the blade.
    c.Line({6, 26}, {26, 6}, 4.5f, Hex(blade));
    c.Line({8, 24}, {25, 7}, 1.2f, Hex(0xffffff, 0.45f));
    c.Line({4, 20}, {12, 28}, 3, Hex(0x3a3a3a));
    c.Line({2, 30}, {8, 24}, 3.5f, Handle());
    return c;
}

Canvas Axe(uint32_t head) {
    Canvas c(kIcon, kIcon);
    c.Line({6, 29}, {22, 6}, 3.5f, Handle());
    // The head goes over the handle's upper end; the pale line along its right side marks the
    // cutting edge.
    c.Polygon({{16, 4}, {28, 8}, {28, 18}, {20, 14}}, Hex(head));
    c.Line({28, 8}, {28, 18}, 1.5f, Hex(0xffffff, 0.5f));
    return c;
}

Canvas Pickaxe(uint32_t head) {
    Canvas c(kIcon, kIcon);
    c.Line({6, 29}, {22, 8}, 3.5f, Handle());
    // Painted after the handle, so the head crosses over it near the top.
    c.Line({8, 5}, {28, 14}, 4, Hex(head));
    return c;
}

// The face opening is cut with Set because blending a transparent colour would change nothing. It
// runs to the bottom of the icon, so the shell is left open below.
Canvas Helmet(uint32_t colour) {
    Canvas c(kIcon, kIcon);
    c.RoundRect({5, 7}, {27, 24}, 8, Hex(colour));
    // The opening for the face.
    for (int y = 16; y < kIcon; ++y)
        for (int x = 10; x < 22; ++x) c.Set(x, y, Rgba(0));
    return c;
}

Canvas Chestplate(uint32_t colour) {
    Canvas c(kIcon, kIcon);
    // The points follow the outline in order: the dip to (16, 8) is the neckline, and the steps at
    // y = 14 end the sleeves. Reordering them would make the outline cross itself.
    c.Polygon({{4, 6}, {12, 4}, {16, 8}, {20, 4}, {28, 6}, {26, 14}, {24, 14}, {24, 28}, {8, 28}, {8, 14}, {6, 14}},
              Hex(colour));
    c.Line({16, 9}, {16, 27}, 1, Hex(0x000000, 0.25f));
    return c;
}

Canvas Meat(uint32_t flesh, uint32_t edge) {
    Canvas c(kIcon, kIcon);
    // The bone comes first so that the meat covers its inner end. The flesh disc is 2.5 pixels
    // smaller in radius than the edge disc, which leaves a rim of that width.
    c.Line({6, 26}, {12, 20}, 3, Hex(0xf0ead6));
    c.Disc({5, 27}, 2.5f, Hex(0xf0ead6));
    c.Disc({18, 14}, 10, Hex(edge));
    c.Disc({18, 14}, 7.5f, Hex(flesh));
    return c;
}

Canvas Apple() {
    Canvas c(kIcon, kIcon);
    // Two overlapping discs make the body wider than it is tall. The translucent shine must follow
    // both, or the body would hide it.
    c.Disc({12, 18}, 8, Hex(0xc62828));
    c.Disc({20, 18}, 8, Hex(0xc62828));
    c.Disc({12, 15}, 3, Hex(0xffffff, 0.35f));
    c.Line({16, 10}, {18, 4}, 2, Hex(0x5a3d1c));
    c.Disc({21, 6}, 3, Hex(0x3c8a2a));
    return c;
}

Canvas Bread() {
    Canvas c(kIcon, kIcon);
    c.RoundRect({4, 10}, {28, 24}, 7, Hex(0xc98b3c));
    // Three slanted cuts, starting at x = 9, 15 and 21 and each moving 3 pixels right on the way
    // down.
    for (int i = 0; i < 3; ++i) c.Line({9.0f + i * 6, 13}, {12.0f + i * 6, 19}, 1.5f, Hex(0xf0d28c));
    return c;
}

Canvas Stick() {
    Canvas c(kIcon, kIcon);
    c.Line({6, 27}, {26, 5}, 3, Handle());
    return c;
}

Canvas Bone() {
    Canvas c(kIcon, kIcon);
    c.Line({9, 23}, {23, 9}, 3, Hex(0xeeeadc));
    // Two discs at each end, set to either side of the shaft, form the knuckles.
    for (glm::vec2 end : {glm::vec2(7, 23), glm::vec2(9, 25), glm::vec2(23, 7), glm::vec2(25, 9)}) c.Disc(end, 2.5f, Hex(0xeeeadc));
    return c;
}

Canvas Leather() {
    Canvas c(kIcon, kIcon);
    c.Polygon({{6, 8}, {14, 5}, {26, 8}, {27, 20}, {20, 27}, {8, 25}, {5, 16}}, Hex(0x8b5a2b));
    return c;
}

Canvas Lump(uint32_t colour) {
    Canvas c(kIcon, kIcon);
    c.Polygon({{8, 10}, {16, 6}, {25, 10}, {26, 20}, {18, 26}, {8, 22}}, Hex(colour));
    // A translucent highlight rather than a fixed light colour, so it suits whatever base colour
    // is passed in.
    c.Disc({14, 12}, 2.5f, Hex(0xffffff, 0.25f));
    return c;
}

Canvas Ingot(uint32_t colour) {
    Canvas c(kIcon, kIcon);
    c.Polygon({{4, 22}, {10, 12}, {28, 12}, {24, 22}}, Hex(colour));
    // The top face uses the same colour at alpha 0.75. It isn't blended with the front, because
    // the two polygons only share the edge at y = 12, so the icon stays partly see-through there.
    c.Polygon({{10, 12}, {14, 8}, {30, 8}, {28, 12}}, Hex(colour, 0.75f));
    return c;
}

Canvas Gem() {
    Canvas c(kIcon, kIcon);
    c.Polygon({{8, 12}, {12, 6}, {20, 6}, {24, 12}, {16, 27}}, Hex(0x5de8e0));
    // The pale facet lies within the top of the stone and has to be painted after it.
    c.Polygon({{12, 6}, {16, 12}, {20, 6}}, Hex(0xb8fbf7));
    return c;
}

}  // namespace

// Collects names without a file extension; WritePicture adds it and treats them as paths below the
// assets folder.
std::vector<NamedPicture> IconPictures() {
    std::vector<NamedPicture> out;
    for (int id = 1; id < 256; ++id) {
        auto block = static_cast<uint8_t>(id);
        if (!HasArt(block)) continue;
        // Sprites get their flat side picture enlarged, other blocks a cube. Ids without art are
        // skipped above, since PaintTile would turn them into dirt icons.
        out.emplace_back("textures/icons/block_" + std::to_string(id), blocks::Facts(block).IsSprite() ? FlatIcon(block) : BlockIcon(block));
    }
    struct Material {
        const char* name;
        uint32_t colour;
    };
    // The first element names its type so that the braced list has one to deduce; the others
    // follow it. The loop yields three tools per material.
    for (Material m : {Material{"wood", 0xa47b45}, {"stone", 0x8f8f8f}, {"iron", 0xd8d8d8}, {"gold", 0xf4d03f},
                       {"diamond", 0x5de8e0}}) {
        // The explicit string is needed because a literal and a char pointer can't be added.
        out.emplace_back(std::string("textures/icons/sword_") + m.name, Sword(m.colour));
        out.emplace_back(std::string("textures/icons/axe_") + m.name, Axe(m.colour));
        out.emplace_back(std::string("textures/icons/pickaxe_") + m.name, Pickaxe(m.colour));
    }
    // Armour has its own list: leather takes the place of wood and stone. Metals and diamond
    // repeat the colours of the tools so that sets match.
    for (Material m : {Material{"leather", 0x8b5a2b}, {"iron", 0xd8d8d8}, {"gold", 0xf4d03f}, {"diamond", 0x5de8e0}}) {
        out.emplace_back(std::string("textures/icons/helmet_") + m.name, Helmet(m.colour));
        out.emplace_back(std::string("textures/icons/chest_") + m.name, Chestplate(m.colour));
    }
    // The first colour is the flesh and the second the rim around it.
    out.emplace_back("textures/icons/meat_raw", Meat(0xe26a6a, 0xf2b8b8));
    out.emplace_back("textures/icons/meat_cooked", Meat(0x9a5a2a, 0x6b3a16));
    out.emplace_back("textures/icons/apple", Apple());
    out.emplace_back("textures/icons/bread", Bread());
    out.emplace_back("textures/icons/stick", Stick());
    out.emplace_back("textures/icons/leather", Leather());
    out.emplace_back("textures/icons/bone", Bone());
    out.emplace_back("textures/icons/coal", Lump(0x262626));
    out.emplace_back("textures/icons/ingot_iron", Ingot(0xd8d8d8));
    out.emplace_back("textures/icons/ingot_gold", Ingot(0xf4d03f));
    out.emplace_back("textures/icons/gem_diamond", Gem());
    return out;
}

}  // namespace assetgen
