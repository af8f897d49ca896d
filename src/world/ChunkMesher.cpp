#include "world/ChunkMesher.h"

#include <algorithm>
#include <array>
#include <bit>
#include <utility>
#include <cstring>

#include <limits>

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
constexpr FaceDef kCubeFaces[6] = {
    Quad(kRight, kLeft, kBack, {0, e}, {e, e}, {0, 0}, {e, 0}, Tile::Bottom, kDownColour, false, {0, -1, 0}),
    Quad(kUp, kRight, kBack, {0, e}, {e, e}, {0, 0}, {e, 0}, Tile::Top, kUpColour, true, {0, 1, 0}),
    Quad(kZero, kUp, kBack, {0, 0}, {0, e}, {e, 0}, {e, e}, Tile::Side, kLeftColour, true, {-1, 0, 0}),
    Quad(kRight + kUp, kDown, kBack, {e, e}, {e, 0}, {0, e}, {0, 0}, Tile::Side, kRightColour, true, {1, 0, 0}),
    Quad(kRight + kBack, kLeft, kUp, {e, 0}, {0, 0}, {e, e}, {0, e}, Tile::Side, kBackColour, true, {0, 0, -1}),
    Quad(kZero, kRight, kUp, {e, 0}, {0, 0}, {e, e}, {0, e}, Tile::Side, kFrontColour, true, {0, 0, 1}),
};

// Sprite quads: two diagonals, each drawn facing both ways.
constexpr glm::vec3 kDiagonal{1, 0, -1}, kAntiDiagonal{-1, 0, -1};
constexpr FaceDef kSpriteFaces[4] = {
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

// Collects quads in a small batch that stays in the first-level cache and appends each full
// batch to the output lists in one copy per list: cheaper than sizing the lists up front,
// which would clear every element before it is written.
class Writer {
public:
    explicit Writer(ChunkMeshData& out) : out_(out) {}
    ~Writer() { Flush(); }

    // Room for one more cell's faces (at most six) before its first quad.
    void MakeRoomForCell() {
        if (faces_ > kBatch - 6 || collFaces_ > kBatch - 6) Flush();
    }

    template <const FaceDef& face, bool collides>
    __attribute__((always_inline)) void Quad(glm::vec3 p, glm::vec2 tile, engine::Color32 colour) {
        glm::vec3* v = &verts_[faces_ * 4];
        for (int k = 0; k < 4; ++k) {
            v[k] = p + face.corner[k];
            uv_[faces_ * 4 + k] = tile + face.uv[k];
            colors_[faces_ * 4 + k] = colour;
        }
        WriteTriangles(&tris_[faces_ * 6], vertex_);
        ++faces_, vertex_ += 4;
        if constexpr (collides) {
            // Computed again rather than read back, so the stores above need not land first.
            for (int k = 0; k < 4; ++k) collVerts_[collFaces_ * 4 + k] = p + face.corner[k];
            WriteTriangles(&collTris_[collFaces_ * 6], collVertex_);
            ++collFaces_, collVertex_ += 4;
        }
    }

private:
    static constexpr int kBatch = 64;

    static void WriteTriangles(int* t, int i) {
        t[0] = i, t[1] = i + 1, t[2] = i + 2, t[3] = i + 3, t[4] = i + 2, t[5] = i + 1;
    }
    template <class T, size_t N>
    static void Append(std::vector<T>& to, const T (&from)[N], int count) {
        to.insert(to.end(), from, from + count);
    }
    void Flush() {
        Append(out_.verts, verts_, faces_ * 4);
        Append(out_.uv, uv_, faces_ * 4);
        Append(out_.colors, colors_, faces_ * 4);
        Append(out_.tris, tris_, faces_ * 6);
        Append(out_.coll_verts, collVerts_, collFaces_ * 4);
        Append(out_.coll_tris, collTris_, collFaces_ * 6);
        faces_ = collFaces_ = 0;
    }

    ChunkMeshData& out_;
    int faces_ = 0, collFaces_ = 0;
    int vertex_ = 0, collVertex_ = 0;
    glm::vec3 verts_[kBatch * 4];
    glm::vec2 uv_[kBatch * 4];
    engine::Color32 colors_[kBatch * 4];
    int tris_[kBatch * 6];
    glm::vec3 collVerts_[kBatch * 4];
    int collTris_[kBatch * 6];
};

// Faces per mark byte: cube faces for the collision mesh, plus four sprite quads for rendering.
constexpr std::array<uint8_t, 128> FaceCounts(bool render) {
    std::array<uint8_t, 128> counts{};
    for (int m = 0; m < 128; ++m) counts[m] = static_cast<uint8_t>(std::popcount(static_cast<unsigned>(m & 63)) + (render && (m & kSpriteBit) ? 4 : 0));
    return counts;
}
constexpr std::array<uint8_t, 128> kRenderFaces = FaceCounts(true), kCollisionFaces = FaceCounts(false);

// Emptied and made room for n elements; a list that is reused keeps its memory.
template <class T>
void Cleared(std::vector<T>& v, size_t n) {
    v.clear();
    v.reserve(n);
}

}  // namespace

void ChunkMesher::Build(const BlockGrid& grid, glm::ivec3 origin, int size, GraphicsMode mode,
                        const ChunkColors& colors, ChunkMeshData& out) {
    grid_ = &grid;
    origin_ = origin;
    size_ = std::max(size, 0);
    padded_ = size_ + 2;
    ReadCells(grid);
    MarkFaces(mode);
    CountFaces();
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
        }
    }
}

void ChunkMesher::CountFaces() {
    renderFaces_ = collisionFaces_ = 0;
    const size_t cells = static_cast<size_t>(size_) * size_ * size_;
    for (size_t i = 0; i < cells; i += 8) {
        uint64_t word;
        std::memcpy(&word, &faces_[i], sizeof word);  // faces_ has slack past the last cell
        if (word == 0) continue;
        for (size_t k = i; k < std::min(i + 8, cells); ++k) {
            renderFaces_ += kRenderFaces[faces_[k]];
            collisionFaces_ += kCollisionFaces[faces_[k]];
        }
    }
}

namespace {

bool AllZero(const uint8_t* p, int n) {
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, sizeof word);
        if (word != 0) return false;
    }
    for (; i < n; ++i)
        if (p[i] != 0) return false;
    return true;
}

}  // namespace

void ChunkMesher::ReadTops() {
    // Per column around and over the chunk: the highest solid cell above the chunk's floor,
    // or the floor itself when there is none (which shades nothing); columns outside the grid
    // never shade.
    const int P = padded_, W = grid_->width();
    constexpr int kUnknown = std::numeric_limits<int>::min();
    tops_.assign(static_cast<size_t>(P) * P, kUnknown);
    row_.resize(static_cast<size_t>(P));
    for (int x = 0; x < P; ++x) {
        const int gx = origin_.x + x - 1;
        int* tops = &tops_[static_cast<size_t>(x) * P];
        if (gx < 0 || gx >= W) continue;
        int open = P;
        const bool direct = origin_.z - 1 >= 0 && origin_.z - 1 + P <= W;
        for (int y = grid_->height() - 1; y > origin_.y && open > 0; --y) {
            const uint8_t* row = direct ? grid_->data() + grid_->Index(gx, y, origin_.z - 1) : row_.data();
            if (!direct) grid_->ReadRow(gx, y, origin_.z - 1, P, row_.data());
            if (AllZero(row, P)) continue;
            for (int z = 0; z < P; ++z) {
                bool first = row[z] != 0 && tops[z] == kUnknown;
                tops[z] = first ? y : tops[z];
                open -= first;
            }
        }
        for (int z = 0; z < P; ++z) {
            const int gz = origin_.z + z - 1;
            tops[z] = (gz < 0 || gz >= W) ? kUnknown : std::max(tops[z], origin_.y);
        }
    }
}

namespace {

// The first z from `from` whose mark is non-zero, or `end`; skips eight empty cells at a time.
inline int NextMarked(const uint8_t* marks, int from, int end) {
    while (from + 8 <= end) {
        uint64_t word;
        std::memcpy(&word, marks + from, sizeof word);
        if (word != 0) return from + __builtin_ctzll(word) / 8;
        from += 8;
    }
    while (from < end && marks[from] == 0) ++from;
    return from;
}

// Emits one face of a cube or sprite: corners, atlas uvs and the colour for its sky.
template <const FaceDef& face, bool collides>
__attribute__((always_inline)) inline void EmitFace(Writer& w, const int* tops, int padded, int floorY, int x, int y,
                                                     int z, glm::vec3 p, const BlockTiles& tiles,
                                                     const engine::Color32 (&palette)[6][2]) {
    bool shaded = false;
    if constexpr (face.shades) {
        const int column = (x + face.probe.x + 1) * padded + (z + face.probe.z + 1);
        shaded = tops[column] > floorY + y + face.probe.y;
    }
    w.Quad<face, collides>(p, TileCorner(tiles, face.tile), palette[face.colour][shaded]);
}

}  // namespace

void ChunkMesher::Emit(const ChunkColors& colors, ChunkMeshData& out) {
    const int S = size_, P = padded_;
    const size_t render = static_cast<size_t>(renderFaces_), collision = static_cast<size_t>(collisionFaces_);
    Cleared(out.verts, render * 4), Cleared(out.colors, render * 4), Cleared(out.uv, render * 4);
    Cleared(out.tris, render * 6), Cleared(out.coll_verts, collision * 4), Cleared(out.coll_tris, collision * 6);
    if (render == 0) return;
    ReadTops();

    const glm::vec4 faceColour[6] = {colors.up, colors.down, colors.right, colors.left, colors.front, colors.back};
    engine::Color32 palette[6][2];
    for (int f = 0; f < 6; ++f)
        for (int shaded = 0; shaded < 2; ++shaded) palette[f][shaded] = FaceColor32(faceColour[f], colors.shade, shaded);

    const int* tops = tops_.data();
    const int floorY = origin_.y;
    const BlockTiles* tileTable = &atlas::TilesOf(0);
    Writer w(out);
    for (int y = 0; y < S; ++y) {
        for (int x = 0; x < S; ++x) {
            const uint8_t* marks = &faces_[(static_cast<size_t>(y) * S + x) * S];
            const uint8_t* ids = &cells_[(static_cast<size_t>(x + 1) * P + (y + 1)) * P + 1];
            for (int z = NextMarked(marks, 0, S); z < S; z = NextMarked(marks, z + 1, S)) {
                const uint8_t m = marks[z];
                const BlockTiles& tiles = tileTable[ids[z]];
                const glm::vec3 p(x, y, z);
                w.MakeRoomForCell();
                if (m & kSpriteBit) {
                    EmitFace<kSpriteFaces[0], false>(w, tops, P, floorY, x, y, z, p, tiles, palette);
                    EmitFace<kSpriteFaces[1], false>(w, tops, P, floorY, x, y, z, p, tiles, palette);
                    EmitFace<kSpriteFaces[2], false>(w, tops, P, floorY, x, y, z, p, tiles, palette);
                    EmitFace<kSpriteFaces[3], false>(w, tops, P, floorY, x, y, z, p, tiles, palette);
                    continue;
                }
                if (m & 1) EmitFace<kCubeFaces[0], true>(w, tops, P, floorY, x, y, z, p, tiles, palette);
                if (m & 2) EmitFace<kCubeFaces[1], true>(w, tops, P, floorY, x, y, z, p, tiles, palette);
                if (m & 4) EmitFace<kCubeFaces[2], true>(w, tops, P, floorY, x, y, z, p, tiles, palette);
                if (m & 8) EmitFace<kCubeFaces[3], true>(w, tops, P, floorY, x, y, z, p, tiles, palette);
                if (m & 16) EmitFace<kCubeFaces[4], true>(w, tops, P, floorY, x, y, z, p, tiles, palette);
                if (m & 32) EmitFace<kCubeFaces[5], true>(w, tops, P, floorY, x, y, z, p, tiles, palette);
            }
        }
    }
}
