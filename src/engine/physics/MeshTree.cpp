#include "engine/physics/MeshTree.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/physics/BulletMath.h"

namespace engine {
namespace {
// Flat faces get this much thickness, as Bullet's own build gives them.
constexpr float kMinHalfSize = 0.001f;

uint32_t Spread10(uint32_t v) {
    v &= 0x3ff;
    v = (v | (v << 16)) & 0x030000ff;
    v = (v | (v << 8)) & 0x0300f00f;
    v = (v | (v << 4)) & 0x030c30c3;
    v = (v | (v << 2)) & 0x09249249;
    return v;
}

// 30-bit Morton code of a leaf's centre, from its top 10 quantized bits per axis.
uint32_t MortonOf(const btQuantizedBvhNode& n) {
    uint32_t code = 0;
    for (int axis = 0; axis < 3; ++axis) {
        uint32_t centre = (uint32_t(n.m_quantizedAabbMin[axis]) + n.m_quantizedAabbMax[axis]) >> 7;
        code |= Spread10(centre) << axis;
    }
    return code;
}

// Leaf indices sorted by Morton code: three counting passes of 10 bits.
std::vector<int> MortonOrder(const std::vector<btQuantizedBvhNode>& leaves) {
    const size_t n = leaves.size();
    std::vector<uint32_t> keys(n);
    for (size_t i = 0; i < n; ++i) keys[i] = MortonOf(leaves[i]);
    std::vector<int> order(n), next(n);
    for (size_t i = 0; i < n; ++i) order[i] = static_cast<int>(i);
    std::array<int, 1025> count;
    for (int shift = 0; shift < 30; shift += 10) {
        count.fill(0);
        for (int i : order) ++count[((keys[static_cast<size_t>(i)] >> shift) & 0x3ff) + 1];
        for (size_t b = 1; b < count.size(); ++b) count[b] += count[b - 1];
        for (int i : order) next[static_cast<size_t>(count[(keys[static_cast<size_t>(i)] >> shift) & 0x3ff]++)] = i;
        order.swap(next);
    }
    return order;
}
}  // namespace

MeshTree::MeshTree(const std::vector<glm::vec3>& vertices, const std::vector<int>& indices, const glm::vec3& lo,
                   const glm::vec3& hi) {
    setQuantizationValues(ToBt(lo), ToBt(hi));
    m_useQuantization = true;
    const size_t triangles = indices.size() / 3;
    std::vector<btQuantizedBvhNode> leaves(triangles);
    for (size_t t = 0; t < triangles; ++t) {
        glm::vec3 a = vertices[static_cast<size_t>(indices[3 * t])];
        glm::vec3 b = vertices[static_cast<size_t>(indices[3 * t + 1])];
        glm::vec3 c = vertices[static_cast<size_t>(indices[3 * t + 2])];
        glm::vec3 mid = (glm::min(glm::min(a, b), c) + glm::max(glm::max(a, b), c)) * 0.5f;
        glm::vec3 half = glm::max((glm::max(glm::max(a, b), c) - glm::min(glm::min(a, b), c)) * 0.5f, glm::vec3(kMinHalfSize));
        quantize(leaves[t].m_quantizedAabbMin, ToBt(mid - half), 0);
        quantize(leaves[t].m_quantizedAabbMax, ToBt(mid + half), 1);
        leaves[t].m_escapeIndexOrTriangleIndex = static_cast<int>(t);  // part 0
    }
    if (triangles == 0) return;
    std::vector<int> order = MortonOrder(leaves);
    m_quantizedContiguousNodes.resize(static_cast<int>(2 * triangles - 1));
    m_curNodeIndex = 0;
    Emit(leaves, order, 0, static_cast<int>(triangles));
}

// Writes the subtree over order[begin, end) depth first from m_curNodeIndex; returns its size.
int MeshTree::Emit(const std::vector<btQuantizedBvhNode>& leaves, const std::vector<int>& order, int begin, int end) {
    const int index = m_curNodeIndex++;
    if (end - begin == 1) {
        m_quantizedContiguousNodes[index] = leaves[static_cast<size_t>(order[static_cast<size_t>(begin)])];
        return 1;
    }
    const int mid = begin + (end - begin) / 2;
    const int left = Emit(leaves, order, begin, mid);
    const int right = Emit(leaves, order, mid, end);
    const btQuantizedBvhNode& a = m_quantizedContiguousNodes[index + 1];
    const btQuantizedBvhNode& b = m_quantizedContiguousNodes[index + 1 + left];
    btQuantizedBvhNode& node = m_quantizedContiguousNodes[index];
    for (int axis = 0; axis < 3; ++axis) {
        node.m_quantizedAabbMin[axis] = std::min(a.m_quantizedAabbMin[axis], b.m_quantizedAabbMin[axis]);
        node.m_quantizedAabbMax[axis] = std::max(a.m_quantizedAabbMax[axis], b.m_quantizedAabbMax[axis]);
    }
    // Internal nodes hold minus the size of their subtree: the jump past it.
    node.m_escapeIndexOrTriangleIndex = -(1 + left + right);
    return 1 + left + right;
}

}  // namespace engine
