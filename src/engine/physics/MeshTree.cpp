#include "engine/physics/MeshTree.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "engine/physics/BulletMath.h"

namespace engine {
namespace {
// Flat faces get this much thickness, as Bullet's own build gives them.
constexpr float kMinHalfSize = 0.001f;

// Morton codes use 6 bits per axis: 64 steps across the mesh, several per block of a chunk,
// and two counting passes of 9 bits sort them.
constexpr int kAxisBits = 6;
constexpr int kKeyBits = 3 * kAxisBits;
constexpr int kDigitBits = 9;
constexpr uint32_t kDigitMask = (1u << kDigitBits) - 1;

uint32_t Spread6(uint32_t v) {
    v &= 0x3f;
    v = (v | (v << 8)) & 0x0000f00f;
    v = (v | (v << 4)) & 0x000c30c3;
    v = (v | (v << 2)) & 0x00249249;
    return v;
}

// Morton code of a leaf's centre, from its top quantized bits per axis.
uint32_t MortonOf(const btQuantizedBvhNode& n) {
    uint32_t code = 0;
    for (int axis = 0; axis < 3; ++axis) {
        uint32_t centre = (uint32_t(n.m_quantizedAabbMin[axis]) + n.m_quantizedAabbMax[axis]) >> (17 - kAxisBits);
        code |= Spread6(centre) << axis;
    }
    return code;
}

// Working space of a build, kept between builds: a chunk rebuild would otherwise spend a
// good part of its time getting fresh pages for these.
struct Scratch {
    std::vector<btQuantizedBvhNode> leaves;
    std::vector<uint32_t> keys, sortedKeys;
    std::vector<int> order, next;
};

// Sorts the leaves' indices by Morton code (counting passes) into
// s.order, with the codes in s.sortedKeys.
void MortonOrder(Scratch& s) {
    const size_t n = s.leaves.size();
    s.keys.resize(n);
    for (size_t i = 0; i < n; ++i) s.keys[i] = MortonOf(s.leaves[i]);
    s.order.resize(n);
    s.next.resize(n);
    for (size_t i = 0; i < n; ++i) s.order[i] = static_cast<int>(i);
    std::array<int, kDigitMask + 2> count;
    for (int shift = 0; shift < kKeyBits; shift += kDigitBits) {
        count.fill(0);
        for (int i : s.order) ++count[((s.keys[static_cast<size_t>(i)] >> shift) & kDigitMask) + 1];
        for (size_t b = 1; b < count.size(); ++b) count[b] += count[b - 1];
        for (int i : s.order) s.next[static_cast<size_t>(count[(s.keys[static_cast<size_t>(i)] >> shift) & kDigitMask]++)] = i;
        s.order.swap(s.next);
    }
    s.sortedKeys.resize(n);
    for (size_t i = 0; i < n; ++i) s.sortedKeys[i] = s.keys[static_cast<size_t>(s.order[i])];
}

// Where [begin, end) splits: at the first code with the highest differing bit set, so that
// each half is one octant-aligned block of space; in the middle when all codes are equal.
int SplitOf(const std::vector<uint32_t>& keys, int begin, int end) {
    uint32_t first = keys[static_cast<size_t>(begin)], last = keys[static_cast<size_t>(end - 1)];
    if (first == last) return begin + (end - begin) / 2;
    uint32_t bit = 1u << (31 - std::countl_zero(first ^ last));
    auto split = std::partition_point(keys.begin() + begin, keys.begin() + end,
                                      [&](uint32_t k) { return (k & bit) == (first & bit); });
    return static_cast<int>(split - keys.begin());
}
}  // namespace

MeshTree::MeshTree(std::span<const glm::vec3> vertices, std::span<const int> indices, const glm::vec3& lo,
                   const glm::vec3& hi) {
    setQuantizationValues(ToBt(lo), ToBt(hi));
    m_useQuantization = true;
    const size_t triangles = indices.size() / 3;
    thread_local Scratch scratch;
    std::vector<btQuantizedBvhNode>& leaves = scratch.leaves;
    leaves.resize(triangles);
    for (size_t t = 0; t < triangles; ++t) {
        glm::vec3 a = vertices[static_cast<size_t>(indices[3 * t])];
        glm::vec3 b = vertices[static_cast<size_t>(indices[3 * t + 1])];
        glm::vec3 c = vertices[static_cast<size_t>(indices[3 * t + 2])];
        glm::vec3 low = glm::min(glm::min(a, b), c), high = glm::max(glm::max(a, b), c);
        glm::vec3 mid = (low + high) * 0.5f;
        glm::vec3 half = glm::max((high - low) * 0.5f, glm::vec3(kMinHalfSize));
        quantize(leaves[t].m_quantizedAabbMin, ToBt(mid - half), 0);
        quantize(leaves[t].m_quantizedAabbMax, ToBt(mid + half), 1);
        leaves[t].m_escapeIndexOrTriangleIndex = static_cast<int>(t);  // mesh part 0, the only one
    }
    if (triangles == 0) return;
    MortonOrder(scratch);
    m_quantizedContiguousNodes.resizeNoInitialize(static_cast<int>(2 * triangles - 1));  // all written below
    m_curNodeIndex = 0;
    Emit(leaves, scratch.order, scratch.sortedKeys, 0, static_cast<int>(triangles));
}

// Writes the subtree over order[begin, end) depth first from m_curNodeIndex; returns its size.
int MeshTree::Emit(const std::vector<btQuantizedBvhNode>& leaves, const std::vector<int>& order,
                   const std::vector<uint32_t>& keys, int begin, int end) {
    const int index = m_curNodeIndex++;
    if (end - begin == 1) {
        m_quantizedContiguousNodes[index] = leaves[static_cast<size_t>(order[static_cast<size_t>(begin)])];
        return 1;
    }
    const int mid = SplitOf(keys, begin, end);
    const int left = Emit(leaves, order, keys, begin, mid);
    const int right = Emit(leaves, order, keys, mid, end);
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
