// The block atlas and the per-block crumb textures, laid out by the world's own tile table.
#include <cmath>
#include <set>

#include "BlockArt.h"
#include "Pictures.h"
#include "world/BlockFacts.h"

namespace assetgen {
namespace {

// Top-left pixel of the tile whose lower-left uv corner is given.
glm::ivec2 TilePixel(glm::vec2 uv) {
    int column = static_cast<int>(std::lround(uv.x / atlas::kTileSize));
    int rowFromTop = 7 - static_cast<int>(std::lround(uv.y / atlas::kTileSize));
    return {column * kTile, rowFromTop * kTile};
}

}  // namespace

Canvas BuildAtlas() {
    Canvas atlasCanvas(8 * kTile, 8 * kTile);
    std::set<std::pair<int, int>> painted;
    // Ascending ids: a tile shared by several ids gets the art of the first, as the table
    // means it (grass's bottom is the dirt tile, block 21's top that of block 15).
    for (int id = 1; id < 256; ++id) {
        auto block = static_cast<uint8_t>(id);
        if (!HasArt(block)) continue;
        const BlockTiles& t = blocks::Facts(block).tiles;
        for (auto [uv, face] : {std::pair{t.side, Face::Side}, {t.top, Face::Top}, {t.bottom, Face::Bottom}}) {
            glm::ivec2 p = TilePixel(uv);
            if (!painted.insert({p.x, p.y}).second) continue;
            atlasCanvas.Draw(PaintTile(block, face), p.x, p.y);
        }
    }
    return atlasCanvas;
}

std::vector<NamedPicture> ParticlePictures() {
    std::vector<NamedPicture> out;
    // The world gives particle texture i to block id i + 1, for every id a break can show.
    for (int id = 1; id < 256; ++id)
        if (blocks::Facts(static_cast<uint8_t>(id)).crumbs)
            out.emplace_back("textures/particles/block_" + std::to_string(id), PaintTile(static_cast<uint8_t>(id), Face::Side));
    Canvas dust(16, 16);
    dust.Disc({8, 8}, 7, Hex(0xffffff, 0.35f));
    dust.Disc({8, 8}, 4.5f, Hex(0xffffff, 0.5f));
    out.emplace_back("textures/particles/dust", dust);
    Canvas spark(16, 16);
    spark.Line({8, 1}, {8, 15}, 2, Hex(0xfff3c0));
    spark.Line({1, 8}, {15, 8}, 2, Hex(0xfff3c0));
    spark.Disc({8, 8}, 3, Hex(0xffffff));
    out.emplace_back("textures/particles/spark", spark);
    return out;
}

}  // namespace assetgen
