#include "world/ChunkMesher.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "world/BlockAtlas.h"

namespace {

using Lanes = uint8_t __attribute__((vector_size(16)));
constexpr int kLanes = 16;

Lanes Load(const uint8_t* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
void Store(uint8_t* p, Lanes v) { std::memcpy(p, &v, sizeof v); }

enum class Tile : uint8_t { Side, Top, Bottom };
constexpr float e = atlas::kTileSize;
constexpr uint8_t kSpriteBit = 1 << 6;

// One quad: corners A = start, B = start + offset1, C = start + offset2, D = start + both,
// relative to the cell's corner p; uv offsets from the tile corner; the cell whose sky decides
// the shading, relative to p (the neighbour across the face for cubes).
struct FaceDef {
    glm::vec3 corner[4];
    glm::vec2 uv[4];
    Tile tile;
    int colour;  // index into the colour table: up, down, right, left, front, back
    bool shades;
    glm::ivec3 probe;
};

constexpr FaceDef Quad(glm::vec3 start, glm::vec3 o1, glm::vec3 o2, glm::vec2 uvA, glm::vec2 uvB, glm::vec2 uvC,
                       glm::vec2 uvD, Tile tile, int colour, bool shades, glm::ivec3 probe) {
    return {{start, start + o1, start + o2, start + o1 + o2}, {uvA, uvB, uvC, uvD}, tile, colour, shades, probe};
}

constexpr glm::vec3 kRight{1, 0, 0}, kLeft{-1, 0, 0}, kUp{0, 1, 0}, kDown{0, -1, 0}, kBack{0, 0, -1}, kZero{0, 0, 0};
enum { kUpColour, kDownColour, kRightColour, kLeftColour, kFrontColour, kBackColour };

// Cube faces in emission order: bottom, top, -x, +x, -z, +z.
const FaceDef kCubeFaces[6] = {
    Quad(kRight, kLeft, kBack, {0, e}, {e, e}, {0, 0}, {e, 0}, Tile::Bottom, kDownColour, false, {0, -1, 0}),
    Quad(kUp, kRight, kBack, {0, e}, {e, e}, {0, 0}, {e, 0}, Tile::Top, kUpColour, true, {0, 1, 0}),
    Quad(kZero, kUp, kBack, {0, 0}, {0, e}, {e, 0}, {e, e}, Tile::Side, kLeftColour, true, {-1, 0, 0}),
    Quad(kRight + kUp, kDown, kBack, {e, e}, {e, 0}, {0, e}, {0, 0}, Tile::Side, kRightColour, true, {1, 0, 0}),
    Quad(kRight + kBack, kLeft, kUp, {e, 0}, {0, 0}, {e, e}, {0, e}, Tile::Side, kBackColour, true, {0, 0, -1}),
    Quad(kZero, kRight, kUp, {e, 0}, {0, 0}, {e, e}, {0, e}, Tile::Side, kFrontColour, true, {0, 0, 1}),
};

// Sprite quads: two diagonals, each drawn facing both ways.
constexpr glm::vec3 kDiagonal{1, 0, -1}, kAntiDiagonal{-1, 0, -1};
const FaceDef kSpriteFaces[4] = {
    Quad(kZero, kUp, kDiagonal, {0, 0}, {0, e}, {e, 0}, {e, e}, Tile::Side, kUpColour, true, {0, 0, 0}),
    Quad(kZero, kDiagonal, kUp, {e, 0}, {0, 0}, {e, e}, {0, e}, Tile::Side, kUpColour, true, {0, 0, 0}),
    Quad(kRight, kUp, kAntiDiagonal, {0, 0}, {0, e}, {e, 0}, {e, e}, Tile::Side, kUpColour, true, {1, 0, 0}),
    Quad(kRight, kAntiDiagonal, kUp, {e, 0}, {0, 0}, {e, e}, {0, e}, Tile::Side, kUpColour, true, {1, 0, 0}),
};

glm::vec2 TileCorner(const BlockTiles& tiles, Tile tile) {
    switch (tile) {
        case Tile::Top: return tiles.top;
        case Tile::Bottom: return tiles.bottom;
        default: return tiles.side;
    }
}

// Running write positions into the output lists.
struct Writer {
    glm::vec3* verts;
    engine::Color32* colors;
    int* tris;
    glm::vec2* uv;
    glm::vec3* collVerts;
    int* collTris;
    int vertex = 0;
    int collVertex = 0;

    void Quad(const FaceDef& face, glm::vec3 p, glm::vec2 tile, engine::Color32 colour, bool collides) {
        for (int k = 0; k < 4; ++k) {
            verts[k] = p + face.corner[k];
            uv[k] = tile + face.uv[k];
            colors[k] = colour;
        }
        WriteTriangles(tris, vertex);
        verts += 4, uv += 4, colors += 4, tris += 6, vertex += 4;
        if (!collides) return;
        std::memcpy(collVerts, verts - 4, 4 * sizeof(glm::vec3));
        WriteTriangles(collTris, collVertex);
        collVerts += 4, collTris += 6, collVertex += 4;
    }

    static void WriteTriangles(int* t, int i) {
        t[0] = i, t[1] = i + 1, t[2] = i + 2, t[3] = i + 3, t[4] = i + 2, t[5] = i + 1;
    }
};

}  // namespace

void ChunkMesher::Build(const BlockGrid& grid, glm::ivec3 origin, int size, GraphicsMode mode,
                        const ChunkColors& colors, ChunkMeshData& out) {
    grid_ = &grid;
    origin_ = origin;
    size_ = std::max(size, 0);
    padded_ = size_ + 2;
    ReadCells(grid);
    MarkFaces(mode);
    Emit(colors, out);
    grid_ = nullptr;
}

void ChunkMesher::ReadCells(const BlockGrid& grid) {
    const int P = padded_;
    cells_.resize(static_cast<size_t>(P) * P * P);
    for (int x = 0; x < P; ++x)
        for (int y = 0; y < P; ++y)
            grid.ReadRow(origin_.x + x - 1, origin_.y + y - 1, origin_.z - 1, P, &cells_[(static_cast<size_t>(x) * P + y) * P]);
}

void ChunkMesher::MarkFaces(GraphicsMode mode) {
    const int S = size_, P = padded_;
    const size_t total = cells_.size();
    air_.resize(total + kLanes);
    const uint8_t leaves = mode == GraphicsMode::Fast ? 0 : 14;
    size_t i = 0;
    for (; i + kLanes <= total; i += kLanes) {
        Lanes c = Load(&cells_[i]);
        Store(&air_[i], Lanes((c == 0) | (c > 128) | (c == leaves)));
    }
    for (; i < total; ++i) air_[i] = IsSeeThrough(cells_[i], mode) ? 0xFF : 0;

    faces_.assign(static_cast<size_t>(S) * S * S + kLanes, 0);
    renderFaces_ = collisionFaces_ = 0;
    const size_t dx = static_cast<size_t>(P) * P, dy = P;
    for (int y = 0; y < S; ++y) {
        for (int x = 0; x < S; ++x) {
            const size_t row = (static_cast<size_t>(x + 1) * P + (y + 1)) * P + 1;
            uint8_t* out = &faces_[(static_cast<size_t>(y) * S + x) * S];
            int z = 0;
            for (; z + kLanes <= S; z += kLanes) {
                const size_t c = row + z;
                Lanes id = Load(&cells_[c]);
                Lanes cube = (id != 0) & (id <= 128);
                Lanes open = (Load(&air_[c - dy]) & 1) | (Load(&air_[c + dy]) & 2) | (Load(&air_[c - dx]) & 4) |
                             (Load(&air_[c + dx]) & 8) | (Load(&air_[c - 1]) & 16) | (Load(&air_[c + 1]) & 32);
                Store(out + z, (cube & open) | ((id > 128) & kSpriteBit));
            }
            for (; z < S; ++z) {
                const size_t c = row + z;
                uint8_t id = cells_[c];
                if (id == 0) continue;
                if (id > 128) {
                    out[z] = kSpriteBit;
                    continue;
                }
                out[z] = (air_[c - dy] & 1) | (air_[c + dy] & 2) | (air_[c - dx] & 4) | (air_[c + dx] & 8) |
                         (air_[c - 1] & 16) | (air_[c + 1] & 32);
            }
            for (int k = 0; k < S; ++k) {
                int cubeFaces = std::popcount(static_cast<unsigned>(out[k] & 63));
                collisionFaces_ += cubeFaces;
                renderFaces_ += cubeFaces + ((out[k] & kSpriteBit) ? 4 : 0);
            }
        }
    }
}

void ChunkMesher::ReadTops(int x) {
    // The highest solid cell above the chunk's floor in each column of this x-plane; a
    // column with nothing above the floor reads as the floor, which shades nothing.
    const int P = padded_, gx = origin_.x + x;
    int* tops = &tops_[static_cast<size_t>(x + 1) * P];
    std::fill(tops, tops + P, origin_.y);
    std::vector<uint8_t> row(static_cast<size_t>(P));
    int open = P;
    std::vector<uint8_t> found(static_cast<size_t>(P), 0);
    for (int y = grid_->height() - 1; y > origin_.y && open > 0; --y) {
        grid_->ReadRow(gx, y, origin_.z - 1, P, row.data());
        for (int z = 0; z < P; ++z) {
            if (found[z] || row[z] == 0) continue;
            found[z] = 1, tops[z] = y, --open;
        }
    }
    topsRead_[static_cast<size_t>(x + 1)] = 1;
}

bool ChunkMesher::Shaded(int x, int y, int z) {
    glm::ivec3 g = origin_ + glm::ivec3(x, y, z);
    if (!grid_->Contains(g.x, g.y, g.z)) return false;
    if (!topsRead_[static_cast<size_t>(x + 1)]) ReadTops(x);
    return tops_[static_cast<size_t>(x + 1) * padded_ + (z + 1)] > g.y;
}

void ChunkMesher::Emit(const ChunkColors& colors, ChunkMeshData& out) {
    const int S = size_, P = padded_;
    out.verts.resize(static_cast<size_t>(renderFaces_) * 4);
    out.colors.resize(static_cast<size_t>(renderFaces_) * 4);
    out.uv.resize(static_cast<size_t>(renderFaces_) * 4);
    out.tris.resize(static_cast<size_t>(renderFaces_) * 6);
    out.coll_verts.resize(static_cast<size_t>(collisionFaces_) * 4);
    out.coll_tris.resize(static_cast<size_t>(collisionFaces_) * 6);
    if (renderFaces_ == 0) return;

    tops_.resize(static_cast<size_t>(P) * P);
    topsRead_.assign(static_cast<size_t>(P), 0);
    const glm::vec4 faceColour[6] = {colors.up, colors.down, colors.right, colors.left, colors.front, colors.back};
    engine::Color32 palette[6][2];
    for (int f = 0; f < 6; ++f)
        for (int shaded = 0; shaded < 2; ++shaded) palette[f][shaded] = FaceColor32(faceColour[f], colors.shade, shaded);

    Writer w{out.verts.data(), out.colors.data(), out.tris.data(), out.uv.data(), out.coll_verts.data(), out.coll_tris.data()};
    auto face = [&](const FaceDef& def, int x, int y, int z, const BlockTiles& tiles, bool collides) {
        bool shaded = def.shades && Shaded(x + def.probe.x, y + def.probe.y, z + def.probe.z);
        w.Quad(def, glm::vec3(x, y, z), TileCorner(tiles, def.tile), palette[def.colour][shaded], collides);
    };
    for (int y = 0; y < S; ++y) {
        for (int x = 0; x < S; ++x) {
            const uint8_t* marks = &faces_[(static_cast<size_t>(y) * S + x) * S];
            const uint8_t* ids = &cells_[(static_cast<size_t>(x + 1) * P + (y + 1)) * P + 1];
            for (int z = 0; z < S; ++z) {
                uint8_t m = marks[z];
                if (m == 0) continue;
                const BlockTiles& tiles = atlas::TilesOf(ids[z]);
                if (m & kSpriteBit) {
                    for (const FaceDef& def : kSpriteFaces) face(def, x, y, z, tiles, false);
                    continue;
                }
                for (int f = 0; f < 6; ++f)
                    if (m & (1 << f)) face(kCubeFaces[f], x, y, z, tiles, true);
            }
        }
    }
}
