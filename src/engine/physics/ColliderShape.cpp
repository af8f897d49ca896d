/*
 * Turns a shape description into a Bullet shape and answers point and face questions about it.
 * BuildShape picks a maker by kind; a mesh goes through ReadTriangles, which filters its triangles
 * into arrays that Bullet and the tree then use in place. Those arrays must therefore stay
 * unchanged while the shape exists. The queries work from the description and these arrays, after
 * undoing the pose.
 */
#include "engine/physics/ColliderShape.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <string>

#include <btBulletCollisionCommon.h>

#include "engine/physics/BulletMath.h"
#include "engine/physics/MeshTree.h"
#include "engine/platform/Debug.h"
#include "engine/render/Mesh.h"

namespace engine {
namespace {
static_assert(sizeof(glm::vec3) == 3 * sizeof(btScalar), "Bullet reads vertices in place");

constexpr float kBoxMargin = 0.04f;

// Bullet's capsules take the length of the straight part, while `height` counts the round ends:
// height 2 with radius 0.5 gives 1. A height below the diameter is clamped to 0, which leaves a
// sphere.
std::unique_ptr<btCollisionShape> MakeCapsule(float radius, float height, int axis) {
    float cylinder = std::max(0.0f, height - 2 * radius);
    switch (axis) {
        case 0: return std::make_unique<btCapsuleShapeX>(radius, cylinder);
        case 2: return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
        default: return std::make_unique<btCapsuleShape>(radius, cylinder);
    }
}

std::unique_ptr<btCollisionShape> MakeBox(const glm::vec3& half) {
    auto box = std::make_unique<btBoxShape>(ToBt(half));
    // Bullet rounds box corners by the margin, inside the extents; thin boxes need a thin one.
    float thinnest = std::min({half.x, half.y, half.z});
    // A half size of 0.05 gives a margin of 0.025; from 0.08 upwards the full 0.04 applies.
    box->setMargin(std::min(kBoxMargin, thinnest * 0.5f));
    // With its faces known, a box meets triangles by clipping faces: flat, steady contacts.
    // Without, it rocks and drifts on a mesh floor.
    box->initializePolyhedralFeatures();
    return box;
}

// Takes the vertices (a scaled copy unless the scale is 1) and copies the good triangles;
// returns the vertices' bounds.
std::pair<glm::vec3, glm::vec3> ReadTriangles(BuiltShape& out, const Mesh& mesh) {
    const glm::vec3 scale = out.desc.scale;
    if (scale == glm::vec3(1)) {
        out.vertices = mesh.vertices;
    } else {
        out.scaled = mesh.vertices;
        for (glm::vec3& v : out.scaled) v *= scale;
        out.vertices = out.scaled;
    }
    // Starting inverted lets the first vertex set both bounds. With no vertices they stay
    // inverted, but then every triangle is rejected and MakeMesh returns before using them.
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const glm::vec3& v : out.vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    const auto count = static_cast<unsigned>(mesh.vertices.size());
    // Rounds down to full triangles: 8 indices give 6, and the last two are dropped with a warning
    // below.
    const size_t whole = mesh.triangles.size() / 3 * 3;
    out.indices.resize(whole);
    // Good triangles are packed to the front, so a triangle number reported by Bullet counts
    // places in `indices`, not in the mesh's own list.
    size_t kept = 0;
    for (size_t t = 0; t < whole; t += 3) {
        // Negative indices become huge as unsigned: one test finds both kinds of bad index.
        const int* tri = &mesh.triangles[t];
        if (static_cast<unsigned>(tri[0]) >= count || static_cast<unsigned>(tri[1]) >= count ||
            static_cast<unsigned>(tri[2]) >= count)
            continue;
        out.indices[kept++] = tri[0];
        out.indices[kept++] = tri[1];
        out.indices[kept++] = tri[2];
    }
    if (kept < whole)
        Debug::LogWarning("MeshCollider: " + std::to_string((whole - kept) / 3) + " triangles with bad vertex indices left out");
    if (whole < mesh.triangles.size())
        Debug::LogWarning("MeshCollider: triangle list ends in a partial triangle; its indices are left out");
    if (kept / 3 > MeshTree::kMaxTriangles) {
        Debug::LogError("MeshCollider: only the first " + std::to_string(MeshTree::kMaxTriangles) + " of " +
                        std::to_string(kept / 3) + " triangles collide");
        kept = MeshTree::kMaxTriangles * 3;
    }
    out.indices.resize(kept);
    return {lo, hi};
}

// A missing mesh, or one without a usable triangle, yields an empty shape that touches nothing, so
// callers still get a shape to register.
std::unique_ptr<btCollisionShape> MakeMesh(BuiltShape& out, const Mesh* mesh) {
    if (!mesh) return std::make_unique<btEmptyShape>();
    auto [lo, hi] = ReadTriangles(out, *mesh);
    // No tree can be built over no triangles.
    if (out.indices.empty()) return std::make_unique<btEmptyShape>();
    // Stores pointers into `indices` and `vertices` rather than copies, so neither may be resized
    // from here on.
    out.triangles = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(out.indices.size() / 3), out.indices.data(), static_cast<int>(3 * sizeof(int)),
        // Bullet only reads a static mesh's vertices, through a pointer it declares mutable.
        static_cast<int>(out.vertices.size()), const_cast<btScalar*>(reinterpret_cast<const btScalar*>(out.vertices.data())),
        static_cast<int>(sizeof(glm::vec3)));
    // Known bounds spare the shape six passes over the triangles to find them.
    out.triangles->setPremadeAabb(ToBt(lo), ToBt(hi));
    out.tree = std::make_unique<MeshTree>(out.vertices, out.indices, lo, hi);
    // The final false stops Bullet from building a tree of its own; ours is attached next. The
    // shape does not own it, so `out` has to keep it alive.
    auto shape = std::make_unique<btBvhTriangleMeshShape>(out.triangles.get(), true, false);
    shape->setOptimizedBvh(out.tree.get());
    return shape;
}

// Distance from a local point to the capsule's core segment. With half length 0.5 along y, the
// point (0, 1.2, 0) clamps to (0, 0.5, 0) and is 0.7 away.
float SegmentDistance(const glm::vec3& p, float halfLength, int axis) {
    glm::vec3 closest(0);
    closest[axis] = std::clamp(p[axis], -halfLength, halfLength);
    return glm::length(p - closest);
}

// Undoes position and rotation but no scale, so the results compare directly with extents in scene
// units.
glm::vec3 ToLocal(const Pose& pose, const glm::vec3& point) {
    return glm::inverse(pose.rotation) * (point - pose.position);
}
}  // namespace

BuiltShape::BuiltShape() = default;
BuiltShape::~BuiltShape() = default;
BuiltShape::BuiltShape(BuiltShape&&) noexcept = default;
BuiltShape& BuiltShape::operator=(BuiltShape&&) noexcept = default;

BuiltShape BuildShape(const ShapeDesc& desc, std::shared_ptr<const Mesh> mesh) {
    BuiltShape out;
    out.desc = desc;
    switch (desc.kind) {
        case ShapeKind::Box: out.shape = MakeBox(desc.extents); break;
        case ShapeKind::Sphere: out.shape = std::make_unique<btSphereShape>(desc.extents.x); break;
        case ShapeKind::Capsule: out.shape = MakeCapsule(desc.extents.x, desc.extents.y, desc.axis); break;
        case ShapeKind::Mesh:
            // Ownership is taken before building because unscaled vertices are a view into this
            // mesh.
            out.source = std::move(mesh);
            out.shape = MakeMesh(out, out.source.get());
            break;
    }
    return out;
}

// The comparisons are strict, so a point exactly on the surface counts as outside.
bool BuiltShape::Contains(const Pose& pose, const glm::vec3& point) const {
    glm::vec3 p = ToLocal(pose, point);
    const glm::vec3& e = desc.extents;
    switch (desc.kind) {
        case ShapeKind::Box: return std::abs(p.x) < e.x && std::abs(p.y) < e.y && std::abs(p.z) < e.z;
        case ShapeKind::Sphere: return glm::length(p) < e.x;
        // The core segment is half the height less one radius: height 2 and radius 0.5 give 0.5 to
        // each side of the centre.
        case ShapeKind::Capsule: return SegmentDistance(p, std::max(0.0f, e.y * 0.5f - e.x), desc.axis) < e.x;
        case ShapeKind::Mesh: return false;
    }
    return false;
}

std::optional<glm::vec3> BuiltShape::FaceNormal(const Pose& pose, const glm::vec3& point, int triangle,
                                                const glm::vec3& contactNormal) const {
    switch (desc.kind) {
        case ShapeKind::Sphere:
        case ShapeKind::Capsule: return contactNormal;  // smooth: the contact normal is the face's
        case ShapeKind::Mesh: {
            // Rejects a contact that names no triangle, as well as numbers past the end of the
            // packed list.
            if (triangle < 0 || static_cast<size_t>(triangle) * 3 + 2 >= indices.size()) return std::nullopt;
            const auto t = static_cast<size_t>(triangle) * 3;
            glm::vec3 a = vertices[static_cast<size_t>(indices[t])], b = vertices[static_cast<size_t>(indices[t + 1])],
                      c = vertices[static_cast<size_t>(indices[t + 2])];
            glm::vec3 n = glm::cross(b - a, c - a);
            // A triangle with no area has no direction to normalize.
            if (glm::length(n) <= 0) return std::nullopt;
            n = pose.rotation * glm::normalize(n);
            // Flipped where needed to lie on the contact normal's side, whatever the winding.
            return glm::dot(n, contactNormal) < 0 ? -n : n;
        }
        case ShapeKind::Box: {
            // On a face when exactly one coordinate reaches the half size.
            glm::vec3 p = ToLocal(pose, point);
            // Contact points rarely land exactly on the face. With half sizes of 0.5, a coordinate
            // counts from 0.49: (0.5, 0.2, 0) is on the +x face, while (0.5, 0.495, 0) reaches two
            // faces and is an edge.
            constexpr float kTolerance = 0.01f;
            int faces = 0;
            glm::vec3 n(0);
            for (int i = 0; i < 3; ++i) {
                if (std::abs(p[i]) < desc.extents[i] - kTolerance) continue;
                ++faces;
                n[i] = p[i] < 0 ? -1.0f : 1.0f;
            }
            // Zero faces means the point is inside the box, two or three an edge or corner; none
            // of these has a single normal.
            if (faces != 1) return std::nullopt;
            return pose.rotation * n;
        }
    }
    return std::nullopt;
}

}  // namespace engine
