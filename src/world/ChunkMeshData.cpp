/*
 * Empties and measures a chunk's mesh lists and packs float face colours into bytes.
 */
#include "world/ChunkMeshData.h"

#include <algorithm>
#include <cmath>

namespace {
// Clamping first keeps a channel that shade pushed below 0 from wrapping; 0.5 gives 127.5, which
// rounds to 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

template <class T>
size_t Bytes(const engine::MeshArray<T>& v) {
    return v.size() * sizeof(T);
}
}  // namespace

void ChunkMeshData::Clear() {
    verts.clear();
    colors.clear();
    tris.clear();
    uv.clear();
    coll_verts.clear();
    coll_tris.clear();
}

size_t ChunkMeshData::ByteSize() const {
    return Bytes(verts) + Bytes(colors) + Bytes(tris) + Bytes(uv) + Bytes(coll_verts) + Bytes(coll_tris);
}

engine::Color32 FaceColor32(glm::vec4 color, glm::vec4 shade, bool shaded) {
    glm::vec4 c = shaded ? color - shade : color;
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), 255};
}
