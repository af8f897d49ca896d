/*
 * Builds a world in four passes over one BlockGrid, then scans or meshes the result. GenerateWorld
 * fills the grid and hands its densities to SpawnOres, GenerateCaves hollows out what those two
 * placed, and Plant goes last because it searches for exposed surfaces. The seed s shifts the
 * noise coordinates, but Plant also draws from engine::Random, so its outcome depends on that
 * generator's state and on the order of its draws. The visibility scan and Chunk only read the
 * grid; Chunk gathers its faces in a mesh that it reuses on each call.
 */
#pragma once
// Plain reference forms of the world's generation passes, chunk mesher and visibility scan:
// the algorithms as written, one cell at a time through GetBlock. The benchmarks measure the
// real code against these, and the tests check that both give identical results.
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Noise.h"
#include "engine/core/Random.h"
#include "world/BlockGrid.h"
#include "world/BlockFacts.h"
#include "world/ChunkMeshData.h"
#include "world/GraphicsMode.h"
#include "world/Simplex.h"

namespace reference {

// Terrain pass; returns every cell's density for the ore pass.
inline std::vector<float> GenerateWorld(BlockGrid& world, int s) {
    const int W = world.width(), H = world.height();
    std::vector<float> density(world.size());
    for (int x = 0; x < W; ++x)
        for (int y = 0; y < H; ++y)
            for (int z = 0; z < W; ++z) {
                // The integer division comes before the cast, so scale stays constant over 75-cell
                // squares: with s = 0, x = 0 to 74 sample at 0 and x = 75 samples at 1. Dividing
                // as floats would change the densities.
                float scale = engine::PerlinNoise(float((s + x) / 75), float((s + z) / 75)) * 30.0f + 30.0f;
                float m = engine::PerlinNoise(float(s + x - 512) / 100.0f, float(s + z - 512) / 100.0f) * 50.0f;
                // A larger m makes d smaller and the change with height sharper. The height term
                // below is zero at y = H - 25; ten cells under that, m = 20 gives d = 10 and adds
                // 1, while m = 35 gives d = 5 and adds 2.
                float d = (m - 20.0f) / -3.0f + 10.0f;
                float n = Simplex3(float(s + x) / scale, float(y) / scale, float(s + z) / scale) + float(H - 25 - y) / d;
                density[world.Index(x, y, z)] = n;
                uint8_t id = 0;
                // In both branches the higher threshold is tested second so that it overwrites the
                // lower one. A density of 0.5 ends as 6 here but as 3 in the other branch.
                if (m > 30.0f) {
                    if (n > 0.1f) id = 6;
                    if (n > 0.8f) id = 3;
                } else {
                    if (n > 0.1f) id = 1;
                    if (n > 0.4f) id = 3;
                }
                // These two tests follow the terrain choice because they override it. The floor
                // becomes 4 at any density, the outer columns only where n exceeds 0.4, which
                // leaves the rim open above the ground.
                if (y == 0) id = 4;
                if ((x == 0 || z == 0 || x == W - 1 || z == W - 1) && n > 0.4f) id = 4;
                world.TrySetBlock(x, y, z, id);
            }
    return density;
}

// Needs the densities GenerateWorld returned for a grid of the same size, since both index them
// through world.Index.
inline void SpawnOres(BlockGrid& world, int s, const std::vector<float>& density) {
    const int W = world.width(), H = world.height();
    for (int x = 0; x < W; ++x)
        for (int y = 0; y < H; ++y)
            for (int z = 0; z < W; ++z) {
                float a = Simplex3(float(s + 512 + x) / 10.0f, float(s + 512 + y) / 10.0f, float(s + 512 + z) / 10.0f);
                // Dividing y by 18 but x and z by 14 stretches these deposits vertically.
                float b = Simplex3(float(s + 256 + x) / 14.0f, float(s + 256 + y) / 18.0f, float(s + 256 + z) / 14.0f);
                float c = Simplex3(float(s + 1028 + x) / 17.0f, float(s + 1028 + y) / 17.0f, float(s + 1028 + z) / 17.0f);
                float e = Simplex3(float(s + 2048 + x) / 20.0f, float(s + 2048 + y) / 20.0f, float(s + 2048 + z) / 20.0f);
                float f = Simplex3(float(s + 4096 + x) / 20.0f, float(s + 4096 + y) / 20.0f, float(s + 4096 + z) / 20.0f);
                float g = Simplex3(float(s + 1000 + x) / 30.0f, float(s + 1000 + y) / 30.0f, float(s + 1000 + z) / 30.0f);
                float h = Simplex3(float(s + 2000 + x) * 0.03125f, float(s + 2000 + y) * 0.03125f,
                                   float(s + 2000 + z) * 0.03125f);
                float n = density[world.Index(x, y, z)];
                // The gate is the density, not the block id, so a cell holding 6 with n between
                // 0.4 and 0.8 qualifies as well. Written as a negation, it also skips a NaN
                // density.
                if (!(n > 0.4f)) continue;
                // The tests are independent and the last one that passes wins: a cell with a = 0.9
                // and h = 0.95 ends as 7, not 8. Reordering them would change the world.
                if (a >= 0.875f) world.TrySetBlock(x, y, z, 8);
                if (b >= 0.92f && y < 64) world.TrySetBlock(x, y, z, 9);
                if (c >= 0.94f && y < 32) world.TrySetBlock(x, y, z, 10);
                if (e >= 0.94f && y < 52) world.TrySetBlock(x, y, z, 11);
                if (f >= 0.955f && y < 45) world.TrySetBlock(x, y, z, 12);
                if (g >= 0.9f) world.TrySetBlock(x, y, z, 1);
                if (h >= 0.9f) world.TrySetBlock(x, y, z, 7);
            }
}

// Must run after SpawnOres, whose density gate still counts a hollowed cell as solid and could
// fill it again. Id 4 is spared, which keeps the floor and rim closed wherever they still hold it.
inline void GenerateCaves(BlockGrid& world, int s) {
    const int W = world.width(), H = world.height();
    for (int x = 0; x < W; ++x)
        for (int y = 0; y < H; ++y)
            for (int z = 0; z < W; ++z) {
                float v = Simplex3(float(s + x) / 40.0f, float(s + y) / 40.0f, float(s + z) / 40.0f);
                if (v >= 0.8f && world.GetBlock(x, y, z) != 4) world.TrySetBlock(x, y, z, 0);
            }
}

inline void Plant(BlockGrid& world, int s) {
    using engine::Random;
    const int W = world.width(), H = world.height();
    for (int x = 0; x < W; ++x)
        for (int z = 0; z < W; ++z) {
            // The number of draws varies: one per column, a second if this test passes, and a
            // third once a site is found. An implementation that is to match must draw in the same
            // order.
            if (Random::Range(0, 1000) >= 5) continue;
            bool up = Random::Range(0, 2) == 1;
            int y = -1;
            // Both scans stop at their first match, so the upward one finds the lowest 1 with air
            // above it and the downward one the highest. At yy = H - 1 they ask GetBlock for a
            // cell above the grid.
            if (up) {
                for (int yy = 0; yy < H && y < 0; ++yy)
                    if (world.GetBlock(x, yy, z) == 1 && world.GetBlock(x, yy + 1, z) == 0) y = yy;
            } else {
                for (int yy = H - 1; yy >= 1 && y < 0; --yy)
                    if (world.GetBlock(x, yy, z) == 1 && world.GetBlock(x, yy + 1, z) == 0) y = yy;
            }
            // Rejects a column without a site, where y is still -1, and also a site on the floor
            // layer.
            if (y <= 0) continue;
            int t = Random::Range(4, 8);
            for (int i = 1; i <= t; ++i) world.TrySetBlock(x, y + i, z, 13);
            int top = y + t;
            // With y = 40 and t = 5 the trunk fills 41 to 45 and the crown spans 43 to 47: full 5
            // by 5 layers up to 45, then a plus shape at 46 and 47. Cells holding 13 are skipped
            // so that no trunk is overwritten. Near the rim, tx and tz run outside the grid.
            for (int tx = x - 2; tx <= x + 2; ++tx)
                for (int ty = top - 2; ty <= top + 2; ++ty)
                    for (int tz = z - 2; tz <= z + 2; ++tz) {
                        if (world.GetBlock(tx, ty, tz) == 13) continue;
                        int dx = tx - x, dz = tz - z;
                        bool plus = (dx == 0 && dz == 0) || (dx == 1 && dz == 0) || (dx == -1 && dz == 0) ||
                                    (dx == 0 && dz == 1) || (dx == 0 && dz == -1);
                        if (ty <= top || plus) world.TrySetBlock(tx, ty, tz, 14);
                    }
        }
    // Follows the trees so that ground under a trunk or low leaves no longer has air above it and
    // stays 1.
    for (int x = 0; x < W; ++x)
        for (int y = 0; y < H; ++y)
            for (int z = 0; z < W; ++z) {
                if (world.GetBlock(x, y, z) != 1 || world.GetBlock(x, y + 1, z) != 0 || y < 19) continue;
                float p = engine::PerlinNoise(float(s + x) / 30.0f, float(s + z) / 30.0f);
                // All three draws are made before any result is used, so the random sequence
                // doesn't depend on what gets placed. With p = 0.5, r1 spans 0 to 130 and falls
                // below 2 about once in 65 times, r2 and r3 about once in 350. If several pass,
                // the last one stays.
                float r1 = Random::Range(0.0f, p * 200.0f + 30.0f);
                float r2 = Random::Range(0.0f, p * 200.0f + 600.0f);
                float r3 = Random::Range(0.0f, p * 200.0f + 600.0f);
                world.TrySetBlock(x, y, z, 2);
                if (r1 < 2.0f) world.TrySetBlock(x, y + 1, z, 29);
                if (r2 < 2.0f) world.TrySetBlock(x, y + 1, z, 30);
                if (r3 < 2.0f) world.TrySetBlock(x, y + 1, z, 31);
            }
}

// Any nonzero neighbour counts as cover, even ids that the mesher treats as see-through.
inline bool BlockIsObscured(const BlockGrid& w, int x, int y, int z) {
    return w.GetBlock(x + 1, y, z) != 0 && w.GetBlock(x - 1, y, z) != 0 && w.GetBlock(x, y + 1, z) != 0 &&
           w.GetBlock(x, y - 1, z) != 0 && w.GetBlock(x, y, z + 1) != 0 && w.GetBlock(x, y, z - 1) != 0;
}

// Positions count in chunks: xPos = 2 with chunkSize = 10 covers x = 20 to 29. A chunk of nothing
// but air is invisible too.
inline bool InvisibleChunk(const BlockGrid& w, int xPos, int yPos, int zPos, int chunkSize) {
    for (int x = xPos * chunkSize; x < xPos * chunkSize + chunkSize; ++x)
        for (int y = yPos * chunkSize; y < yPos * chunkSize + chunkSize; ++y)
            for (int z = zPos * chunkSize; z < zPos * chunkSize + chunkSize; ++z)
                if (w.GetBlock(x, y, z) != 0 && !BlockIsObscured(w, x, y, z)) return false;
    return true;
}

// Looks only above the given cell, at any distance up to the top, and ignores the cell itself.
// Positions outside the grid count as lit.
inline bool BlockIsShadedAt(const BlockGrid& w, int x, int y, int z) {
    if (x < 0 || y < 0 || z < 0 || x >= w.width() || z >= w.width() || y >= w.height()) return false;
    for (int k = 1; y + k < w.height(); ++k)
        if (w.GetBlock(x, y + k, z) != 0) return true;
    return false;
}

// The chunk mesher as written: copy the cells, then one DrawBlock per solid cell.
class Chunk {
public:
    // Keeps a reference to the world, which must outlive the chunk, but its own copy of the
    // colours.
    Chunk(const BlockGrid& world, glm::ivec3 origin, int size, GraphicsMode mode, const ChunkColors& colors)
        : world_(world), O_(origin), size_(size), mode_(mode), colors_(colors) {}

    // The returned mesh belongs to the chunk and is overwritten by the next call. Cells are drawn
    // in y, x, z order, which fixes the order of vertices and triangles.
    const ChunkMeshData& Regenerate() {
        map_.assign(static_cast<size_t>(size_) * size_ * size_, 0);
        for (int x = 0; x < size_; ++x)
            for (int y = 0; y < size_; ++y)
                for (int z = 0; z < size_; ++z) map_[Local(x, y, z)] = world_.GetBlock(O_.x + x, O_.y + y, O_.z + z);
        mesh_.Clear();
        for (int y = 0; y < size_; ++y)
            for (int x = 0; x < size_; ++x)
                for (int z = 0; z < size_; ++z)
                    if (map_[Local(x, y, z)] != 0) DrawBlock(x, y, z, map_[Local(x, y, z)]);
        return mesh_;
    }

private:
    // z varies fastest: with size 10, cell (1, 2, 3) is at 123.
    size_t Local(int x, int y, int z) const { return (static_cast<size_t>(x) * size_ + y) * size_ + z; }

    // Takes chunk-local coordinates; a neighbour across the border, such as x = -1, is read from
    // the world. Outside Fast mode 14 counts as air, so faces between adjoining 14 blocks are
    // drawn.
    bool IsAirBlock(int x, int y, int z) const {
        bool inside = x >= 0 && y >= 0 && z >= 0 && x < size_ && y < size_ && z < size_;
        uint8_t id = inside ? map_[Local(x, y, z)] : world_.GetBlock(O_.x + x, O_.y + y, O_.z + z);
        if (mode_ == GraphicsMode::Fast) return id == 0 || id > 128;
        return id == 0 || id == 14 || id > 128;
    }

    void DrawBlock(int x, int y, int z, uint8_t block) {
        glm::vec3 p(x, y, z), right(1, 0, 0), up(0, 1, 0), back(0, 0, -1), left = -right, down = -up;
        // Ids above 128 become two crossed upright quads with no neighbour test. Each is drawn
        // twice with its offsets swapped, which reverses the winding and so gives it a front on
        // both sides.
        if (block > 128) {
            DrawFace(p, up, glm::vec3(1, 0, -1), block);
            DrawFace(p, glm::vec3(1, 0, -1), up, block);
            DrawFace(p + right, up, glm::vec3(-1, 0, -1), block);
            DrawFace(p + right, glm::vec3(-1, 0, -1), up, block);
            return;
        }
        // The cube extends from p towards negative z. DrawFace recognises a side by its exact
        // offset pair, so these pairs and its branches must change together.
        if (IsAirBlock(x, y - 1, z)) DrawFace(p + right, left, back, block);
        if (IsAirBlock(x, y + 1, z)) DrawFace(p + up, right, back, block);
        if (IsAirBlock(x - 1, y, z)) DrawFace(p, up, back, block);
        if (IsAirBlock(x + 1, y, z)) DrawFace(p + right + up, down, back, block);
        if (IsAirBlock(x, y, z - 1)) DrawFace(p + right + back, left, up, block);
        if (IsAirBlock(x, y, z + 1)) DrawFace(p, right, up, block);
    }

    void DrawFace(glm::vec3 start, glm::vec3 offset1, glm::vec3 offset2, uint8_t block) {
        // The two vertex lists need separate bases because ids above 128 add no collision
        // vertices: after one such block, the next cube face starts at i = 16 but c = 0.
        const int i = static_cast<int>(mesh_.verts.size()), c = static_cast<int>(mesh_.coll_verts.size());
        const bool cube = block <= 128;
        glm::ivec3 S = O_ + glm::ivec3(glm::round(start));
        for (glm::vec3 v : {start, start + offset1, start + offset2, start + offset1 + offset2}) {
            mesh_.verts.push_back(v);
            if (cube) mesh_.coll_verts.push_back(v);
        }
        const BlockTiles& tiles = blocks::Facts(block).tiles;
        const float e = atlas::kTileSize;
        glm::vec3 right(1, 0, 0), up(0, 1, 0), back(0, 0, -1), left = -right, down = -up;
        glm::vec2 tile = tiles.side, uvs[4];
        glm::vec4 colour = colors_.up;
        bool shaded;
        auto set = [&](glm::vec2 a, glm::vec2 b, glm::vec2 cc, glm::vec2 d) { uvs[0] = a, uvs[1] = b, uvs[2] = cc, uvs[3] = d; };
        // Each cube side except the bottom tests shade from the open cell in front of it, and the
        // start corner decides the correction. The back face of (x, y, z) starts at (x + 1, y, z -
        // 1), so x is reduced by one.
        if (offset1 == right && offset2 == up) {
            set({e, 0}, {0, 0}, {e, e}, {0, e}), colour = colors_.front;
            shaded = BlockIsShadedAt(world_, S.x, S.y, S.z + 1);
        } else if (offset1 == left && offset2 == up) {
            set({e, 0}, {0, 0}, {e, e}, {0, e}), colour = colors_.back;
            shaded = BlockIsShadedAt(world_, S.x - 1, S.y, S.z);
        } else if (offset1 == down && offset2 == back) {
            set({e, e}, {e, 0}, {0, e}, {0, 0}), colour = colors_.right;
            shaded = BlockIsShadedAt(world_, S.x, S.y - 1, S.z);
        } else if (offset1 == up && offset2 == back) {
            set({0, 0}, {0, e}, {e, 0}, {e, e}), colour = colors_.left;
            shaded = BlockIsShadedAt(world_, S.x - 1, S.y, S.z);
        } else if (offset1 == left && offset2 == back) {
            set({0, e}, {e, e}, {0, 0}, {e, 0}), colour = colors_.down, tile = tiles.bottom;
            shaded = false;
        } else if (cube) {
            set({0, e}, {e, e}, {0, 0}, {e, 0}), colour = colors_.up, tile = tiles.top;
            shaded = BlockIsShadedAt(world_, S.x, S.y, S.z);
        } else if (offset1 == glm::vec3(1, 0, -1) || offset1 == glm::vec3(-1, 0, -1)) {
            set({e, 0}, {0, 0}, {e, e}, {0, e});
            shaded = BlockIsShadedAt(world_, S.x, S.y, S.z);
        } else {
            set({0, 0}, {0, e}, {e, 0}, {e, e});
            shaded = BlockIsShadedAt(world_, S.x, S.y, S.z);
        }
        for (glm::vec2 u : uvs) {
            mesh_.uv.push_back(tile + u);
            mesh_.colors.push_back(FaceColor32(colour, colors_.shade, shaded));
        }
        // The second triangle runs 3, 2, 1 so that both halves of the quad wind the same way.
        for (int t : {i, i + 1, i + 2, i + 3, i + 2, i + 1}) mesh_.tris.push_back(t);
        if (!cube) return;
        for (int t : {c, c + 1, c + 2, c + 3, c + 2, c + 1}) mesh_.coll_tris.push_back(t);
    }

    const BlockGrid& world_;
    glm::ivec3 O_;
    int size_;
    GraphicsMode mode_;
    ChunkColors colors_;
    std::vector<uint8_t> map_;
    ChunkMeshData mesh_;
};

}  // namespace reference
