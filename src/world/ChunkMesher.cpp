#include "world/ChunkMesher.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

#include "world/BlockFacts.h"
#include "world/ByteLanes.h"

namespace {

using namespace bytelanes;

enum class Tile : uint8_t { Side, Top, Bottom };
constexpr float e = atlas::kTileSize;
constexpr uint8_t kSpriteBit = 1 << 6;
constexpr uint8_t kCubeBit = 1 << 7;
constexpr uint8_t kAllFaces = 63;

// What the face loops need of each id, derived from the block facts once: per graphics mode
// a class byte (all six face bits when the id lets the faces behind it show, kCubeBit for a
// cube, kSpriteBit for a sprite), and the atlas tiles packed tight. Ids come in long runs of
// one class (air, cubes, leaves, cubes, sprites), so the classes are read as runs, sixteen
// cells at a time: ids with the sign bit flipped compare as signed bytes, one instruction on
// every target, and each run after the first changes the class by the bits where it differs.
using SignedLanes = int8_t __attribute__((vector_size(16)));

struct ClassRuns {
    uint8_t first = 0;                // the class of id 0
    std::vector<SignedLanes> starts;  // per later run: its first id - 1, sign bit flipped
    std::vector<Lanes> changes;       // per later run: its class xor the one before
};

struct MeshLookups {
    std::array<ClassRuns, 3> runs;
    std::array<BlockTiles, 256> tiles;
};

ClassRuns RunsOf(const std::array<uint8_t, 256>& cls) {
    ClassRuns r;
    r.first = cls[0];
    for (size_t id = 1; id < cls.size(); ++id) {
        if (cls[id] == cls[id - 1]) continue;
        r.starts.push_back(SignedLanes{} + static_cast<int8_t>((id - 1) ^ 0x80));
        r.changes.push_back(Lanes{} + static_cast<uint8_t>(cls[id] ^ cls[id - 1]));
    }
    return r;
}

// The classes of `n` ids, n a multiple of kLanes.
void Classify(const uint8_t* ids, size_t n, const ClassRuns& runs, uint8_t* to) {
    const size_t count = runs.starts.size();
    for (size_t i = 0; i < n; i += kLanes) {
        const SignedLanes id = SignedLanes(Load(ids + i) ^ 0x80);
        Lanes out = Lanes{} + runs.first;
        for (size_t k = 0; k < count; ++k) out ^= Lanes(id > runs.starts[k]) & runs.changes[k];
        Store(to + i, out);
    }
}

MeshLookups DeriveLookups() {
    MeshLookups l{};
    for (GraphicsMode mode : {GraphicsMode::Fast, GraphicsMode::Fancy, GraphicsMode::Insane}) {
        std::array<uint8_t, 256> cls{};
        for (size_t id = 0; id < cls.size(); ++id) {
            const BlockFacts& f = blocks::Facts(static_cast<uint8_t>(id));
            cls[id] = static_cast<uint8_t>((f.SeeThrough(mode) ? kAllFaces : 0) | (f.IsCube() ? kCubeBit : 0) |
                                           (f.IsSprite() ? kSpriteBit : 0));
        }
        l.runs[static_cast<size_t>(mode)] = RunsOf(cls);
    }
    for (size_t id = 0; id < l.tiles.size(); ++id) l.tiles[id] = blocks::Facts(static_cast<uint8_t>(id)).tiles;
    return l;
}

const MeshLookups& Lookups() {
    static const MeshLookups lookups = DeriveLookups();
    return lookups;
}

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

// The face of a sprite (two crossed double-sided quads) or of a cube.
template <bool sprite, int index>
constexpr const FaceDef& FaceAt() {
    if constexpr (sprite) {
        return kSpriteFaces[index];
    } else {
        return kCubeFaces[index];
    }
}

glm::vec2 TileCorner(const BlockTiles& tiles, Tile tile) {
    switch (tile) {
        case Tile::Top: return tiles.top;
        case Tile::Bottom: return tiles.bottom;
        default: return tiles.side;
    }
}

using F4 = float __attribute__((vector_size(16)));
using I4 = int32_t __attribute__((vector_size(16)));
// Unaligned stores of whole vectors, the way the compiler's own intrinsics spell them.
using F4Unaligned = float __attribute__((vector_size(16), aligned(1), may_alias));
using I4Unaligned = int32_t __attribute__((vector_size(16), aligned(1), may_alias));
using I2Unaligned = int32_t __attribute__((vector_size(8), aligned(1), may_alias));

F4 Load4(const float* p) { return *reinterpret_cast<const F4Unaligned*>(p); }

// A cell's corner (x, y, z) repeated to line up with four packed corners (x y z x | y z x y | z x y z).
struct CellCorner {
    F4 p0, p1, p2;
    explicit CellCorner(glm::vec3 p) : p0{p.x, p.y, p.z, p.x}, p1{p.y, p.z, p.x, p.y}, p2{p.z, p.x, p.y, p.z} {}
};

// Where the next quad goes in each list. Kept apart from the lists so that it stays in
// registers while they are written.
struct QuadCursor {
    int faces = 0, collFaces = 0;
};

// Writes quads straight into lists already sized for every face of the chunk.
class Writer {
public:
    explicit Writer(ChunkMeshData& out)
        : verts_(&out.verts[0].x), uv_(&out.uv[0].x), colors_(out.colors.data()), tris_(out.tris.data()),
          collVerts_(out.coll_verts.empty() ? nullptr : &out.coll_verts[0].x), collTris_(out.coll_tris.data()) {}

    // A quad as whole vectors: its four corners are twelve packed floats, its uvs eight.
    // Faces are picked by kind and index (not by reference), which every compiler takes.
    template <bool sprite, int index>
    __attribute__((always_inline)) void Quad(QuadCursor& at, const CellCorner& p, glm::vec2 tile,
                                             engine::Color32 colour) {
        constexpr const FaceDef& face = FaceAt<sprite, index>();
        constexpr bool collides = !sprite;
        const float* corner = &face.corner[0].x;
        const F4 v0 = p.p0 + Load4(corner), v1 = p.p1 + Load4(corner + 4), v2 = p.p2 + Load4(corner + 8);
        const size_t f = static_cast<size_t>(at.faces);
        WriteCorners(verts_ + f * 12, v0, v1, v2);
        const F4 t{tile.x, tile.y, tile.x, tile.y};
        float* uv = uv_ + f * 8;
        *reinterpret_cast<F4Unaligned*>(uv) = t + Load4(&face.uv[0].x);
        *reinterpret_cast<F4Unaligned*>(uv + 4) = t + Load4(&face.uv[2].x);
        int32_t c;
        std::memcpy(&c, &colour, sizeof c);
        *reinterpret_cast<I4Unaligned*>(colors_ + f * 4) = I4{c, c, c, c};
        WriteTriangles(tris_ + f * 6, at.faces * 4);
        ++at.faces;
        if constexpr (collides) {
            const size_t g = static_cast<size_t>(at.collFaces);
            WriteCorners(collVerts_ + g * 12, v0, v1, v2);
            WriteTriangles(collTris_ + g * 6, at.collFaces * 4);
            ++at.collFaces;
        }
    }

private:
    static void WriteCorners(float* to, F4 v0, F4 v1, F4 v2) {
        *reinterpret_cast<F4Unaligned*>(to) = v0;
        *reinterpret_cast<F4Unaligned*>(to + 4) = v1;
        *reinterpret_cast<F4Unaligned*>(to + 8) = v2;
    }
    // (i, i + 1, i + 2) and (i + 3, i + 2, i + 1).
    static void WriteTriangles(int* t, int i) {
        *reinterpret_cast<I4Unaligned*>(t) = I4{i, i + 1, i + 2, i + 3};
        *reinterpret_cast<I2Unaligned*>(t + 4) = I2Unaligned{i + 2, i + 1};
    }

    float* verts_;
    float* uv_;
    engine::Color32* colors_;
    int* tris_;
    float* collVerts_;
    int* collTris_;
};

static_assert(sizeof(glm::vec3) == 12 && sizeof(glm::vec2) == 8 && sizeof(engine::Color32) == 4,
              "the writer packs corners, uvs and colours");

// Faces per mark byte: cube faces for the collision mesh, plus four sprite quads for rendering.
constexpr std::array<uint8_t, 128> FaceCounts(bool render) {
    std::array<uint8_t, 128> counts{};
    for (int m = 0; m < 128; ++m) counts[m] = static_cast<uint8_t>(std::popcount(static_cast<unsigned>(m & 63)) + (render && (m & kSpriteBit) ? 4 : 0));
    return counts;
}
constexpr std::array<uint8_t, 128> kRenderFaces = FaceCounts(true), kCollisionFaces = FaceCounts(false);

// Exactly n elements, left for the writer to fill; a list that is reused keeps its memory.
template <class T>
void Sized(engine::MeshArray<T>& v, size_t n) {
    v.clear();
    v.resize(n);
}

}  // namespace

void ChunkMesher::Build(const BlockGrid& grid, glm::ivec3 origin, int size, GraphicsMode mode,
                        const ChunkColors& colors, ChunkMeshData& out) {
    grid_ = &grid;
    origin_ = origin;
    size_ = std::max(size, 0);
    padded_ = size_ + 2;
    ReadCells(grid);
    if (InsideIsEmpty()) {
        renderFaces_ = collisionFaces_ = 0;
    } else {
        MarkFaces(mode);
        CountFaces();
    }
    Emit(colors, out);
    grid_ = nullptr;
}

void ChunkMesher::ReadCells(const BlockGrid& grid) {
    const int P = padded_;
    // Slack past the cells, so that MarkFaces classifies whole blocks of lanes.
    cells_.resize(static_cast<size_t>(P) * P * P + kLanes);
    for (int x = 0; x < P; ++x)
        for (int y = 0; y < P; ++y)
            grid.ReadRow(origin_.x + x - 1, origin_.y + y - 1, origin_.z - 1, P, &cells_[(static_cast<size_t>(x) * P + y) * P]);
}

bool ChunkMesher::InsideIsEmpty() const {
    const int S = size_, P = padded_;
    for (int x = 0; x < S; ++x)
        for (int y = 0; y < S; ++y) {
            const uint8_t* row = &cells_[(static_cast<size_t>(x + 1) * P + (y + 1)) * P + 1];
            if (std::any_of(row, row + S, [](uint8_t c) { return c != 0; })) return false;
        }
    return true;
}

void ChunkMesher::MarkFaces(GraphicsMode mode) {
    const int S = size_, P = padded_;
    const size_t total = static_cast<size_t>(P) * P * P;
    cls_.resize(total + kLanes);
    Classify(cells_.data(), (total + kLanes - 1) / kLanes * kLanes, Lookups().runs[static_cast<size_t>(mode)], cls_.data());

    faces_.assign(static_cast<size_t>(S) * S * S + kLanes, 0);
    const size_t dx = static_cast<size_t>(P) * P, dy = P;
    const Lanes zero = {};
    for (int y = 0; y < S; ++y) {
        for (int x = 0; x < S; ++x) {
            const size_t row = (static_cast<size_t>(x + 1) * P + (y + 1)) * P + 1;
            uint8_t* out = &faces_[(static_cast<size_t>(y) * S + x) * S];
            int z = 0;
            for (; z + kLanes <= S; z += kLanes) {
                const size_t c = row + z;
                const Lanes self = Load(&cls_[c]);
                const Lanes cube = Lanes((self & kCubeBit) != zero);
                const Lanes open = (Load(&cls_[c - dy]) & 1) | (Load(&cls_[c + dy]) & 2) | (Load(&cls_[c - dx]) & 4) |
                                   (Load(&cls_[c + dx]) & 8) | (Load(&cls_[c - 1]) & 16) | (Load(&cls_[c + 1]) & 32);
                Store(out + z, (cube & open) | (self & kSpriteBit));
            }
            for (; z < S; ++z) {
                const size_t c = row + z;
                const uint8_t self = cls_[c];
                const uint8_t open = (cls_[c - dy] & 1) | (cls_[c + dy] & 2) | (cls_[c - dx] & 4) | (cls_[c + dx] & 8) |
                                     (cls_[c - 1] & 16) | (cls_[c + 1] & 32);
                out[z] = static_cast<uint8_t>(((self & kCubeBit) ? open : 0) | (self & kSpriteBit));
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

constexpr uint64_t kHighBits = 0x8080808080808080ull;

// Where block k of a row of `length` (at least kLanes) cells starts: the last block overlaps
// the one before it, so every load stays inside the row.
int BlockStart(int k, int length) { return std::min(kLanes * k, length - kLanes); }

// Columns of `row` that meet their first solid cell here: marked in `found` (a lane block per
// kLanes columns) and given `top`. Answers whether every column has now met one. A column
// seen by two blocks is seen the same way by both.
bool TakeTops(const uint8_t* row, int length, uint8_t* found, int* tops, int top) {
    const Lanes zero = {};
    bool all = true;
    for (int k = 0; k * kLanes < length; ++k) {
        const int at = BlockStart(k, length);
        const Lanes seen = Load(found + kLanes * k);
        const Lanes fresh = Lanes(Load(row + at) != zero) & ~seen;
        all = all && !AnyLane(Lanes((seen | fresh) == zero));
        if (!AnyLane(fresh)) continue;
        Store(found + kLanes * k, seen | fresh);
        uint64_t halves[2];
        std::memcpy(halves, &fresh, sizeof halves);
        for (int h = 0; h < 2; ++h)
            for (uint64_t bits = halves[h] & kHighBits; bits != 0; bits &= bits - 1)
                tops[at + 8 * h + __builtin_ctzll(bits) / 8] = top;
    }
    return all;
}

}  // namespace

void ChunkMesher::ReadTops() {
    // Per column around and over the chunk, what decides its shading: floor + size + 1 when
    // a solid cell stands above the chunk's border, else the highest solid cell in the chunk's
    // copy above its floor, else the floor itself (which shades nothing); columns outside the
    // grid never shade. Above the chunk each x-plane is scanned from the grid's top down, a
    // block of lanes at a time, and stops once every column has met a solid cell.
    const int S = size_, P = padded_, W = grid_->width(), floorY = origin_.y;
    const int length = std::max(P, kLanes), blocks = (length + kLanes - 1) / kLanes;
    constexpr int kOpen = std::numeric_limits<int>::min();
    tops_.assign(static_cast<size_t>(P) * P, kOpen);
    row_.assign(static_cast<size_t>(length), 0);
    found_.resize(static_cast<size_t>(blocks) * kLanes);
    const bool zInside = origin_.z - 1 >= 0 && origin_.z - 1 + P <= W;
    for (int x = 0; x < P; ++x) {
        const int gx = origin_.x + x - 1;
        if (gx < 0 || gx >= W) continue;
        int* tops = &tops_[static_cast<size_t>(x) * P];
        std::fill(tops, tops + P, floorY);
        std::fill(found_.begin(), found_.end(), 0);
        // Lanes past a short row's end count as found from the start.
        if (P < kLanes) Store(found_.data(), Lanes(kLaneIndex >= static_cast<uint8_t>(P)));
        bool all = false;
        for (int y = grid_->height() - 1; y > floorY + S && !all; --y) {
            const uint8_t* row = row_.data();
            if (zInside && P >= kLanes && y >= 0) row = grid_->data() + grid_->Index(gx, y, origin_.z - 1);
            else grid_->ReadRow(gx, y, origin_.z - 1, P, row_.data());
            all = TakeTops(row, length, found_.data(), tops, floorY + S + 1);
        }
        for (int y = S + 1; y >= 2 && !all; --y) {
            const uint8_t* row = &cells_[(static_cast<size_t>(x) * P + y) * P];
            if (P < kLanes) row = static_cast<const uint8_t*>(std::memcpy(row_.data(), row, static_cast<size_t>(P)));
            all = TakeTops(row, length, found_.data(), tops, floorY + y - 1);
        }
        for (int z = 0; z < P; ++z) {
            const int gz = origin_.z + z - 1;
            if (gz < 0 || gz >= W) tops[z] = kOpen;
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

// What the faces of a chunk share: the column tops that decide shading and the colour table.
struct FaceShading {
    const int* tops;
    int padded;
    int floorY;
    const engine::Color32 (&palette)[6][2];
};

// Emits one face of a cube or sprite: corners, atlas uvs and the colour for its sky.
template <bool sprite, int index>
__attribute__((always_inline)) inline void DrawFace(Writer& w, QuadCursor& at, const FaceShading& s, glm::ivec3 cell,
                                                     const CellCorner& p, const BlockTiles& tiles) {
    constexpr const FaceDef& face = FaceAt<sprite, index>();
    bool shaded = false;
    if constexpr (face.shades) {
        const int column = (cell.x + face.probe.x + 1) * s.padded + (cell.z + face.probe.z + 1);
        shaded = s.tops[column] > s.floorY + cell.y + face.probe.y;
    }
    w.template Quad<sprite, index>(at, p, TileCorner(tiles, face.tile), s.palette[face.colour][shaded]);
}

// Emits the faces of one cell marked `m`: four sprite quads, or the cube faces it shows.
__attribute__((always_inline)) inline void DrawBlock(Writer& w, QuadCursor& at, const FaceShading& s, glm::ivec3 cell,
                                                      uint8_t m, const BlockTiles& tiles) {
    const CellCorner p{glm::vec3(cell)};
    if (m & kSpriteBit) {
        DrawFace<true, 0>(w, at, s, cell, p, tiles);
        DrawFace<true, 1>(w, at, s, cell, p, tiles);
        DrawFace<true, 2>(w, at, s, cell, p, tiles);
        DrawFace<true, 3>(w, at, s, cell, p, tiles);
        return;
    }
    if (m & 1) DrawFace<false, 0>(w, at, s, cell, p, tiles);
    if (m & 2) DrawFace<false, 1>(w, at, s, cell, p, tiles);
    if (m & 4) DrawFace<false, 2>(w, at, s, cell, p, tiles);
    if (m & 8) DrawFace<false, 3>(w, at, s, cell, p, tiles);
    if (m & 16) DrawFace<false, 4>(w, at, s, cell, p, tiles);
    if (m & 32) DrawFace<false, 5>(w, at, s, cell, p, tiles);
}

}  // namespace

void ChunkMesher::Emit(const ChunkColors& colors, ChunkMeshData& out) {
    const int S = size_, P = padded_;
    const size_t render = static_cast<size_t>(renderFaces_), collision = static_cast<size_t>(collisionFaces_);
    Sized(out.verts, render * 4), Sized(out.colors, render * 4), Sized(out.uv, render * 4);
    Sized(out.tris, render * 6), Sized(out.coll_verts, collision * 4), Sized(out.coll_tris, collision * 6);
    if (render == 0) return;
    ReadTops();

    const glm::vec4 faceColour[6] = {colors.up, colors.down, colors.right, colors.left, colors.front, colors.back};
    engine::Color32 palette[6][2];
    for (int f = 0; f < 6; ++f)
        for (int shaded = 0; shaded < 2; ++shaded) palette[f][shaded] = FaceColor32(faceColour[f], colors.shade, shaded);

    const FaceShading shading{tops_.data(), P, origin_.y, palette};
    const BlockTiles* tileTable = Lookups().tiles.data();
    Writer w(out);
    QuadCursor at;
    for (int y = 0; y < S; ++y) {
        for (int x = 0; x < S; ++x) {
            const uint8_t* marks = &faces_[(static_cast<size_t>(y) * S + x) * S];
            const uint8_t* ids = &cells_[(static_cast<size_t>(x + 1) * P + (y + 1)) * P + 1];
            for (int z = NextMarked(marks, 0, S); z < S; z = NextMarked(marks, z + 1, S))
                DrawBlock(w, at, shading, {x, y, z}, marks[z], tileTable[ids[z]]);
        }
    }
}
