// Transform hierarchy and rotation conventions.
#include <gtest/gtest.h>

#include <functional>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {

// Compares transforms with vectors worked out by hand, within a tolerance because rotations round,
// and then compares the kept world matrix with one rebuilt from local values. The fixture supplies
// two root transforms, which the tests link, move and turn before reading the results back. World
// and local values are both checked, since reparenting may keep either one.
void ExpectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class TransformTest : public ::testing::Test {
protected:
    // Declared first, so the runtime exists when the initializers below create their objects.
    Runtime rt;
    Transform* a = GameObject::Create("a")->transform();
    Transform* b = GameObject::Create("b")->transform();
};

TEST_F(TransformTest, DirectionsFollowYawAndPitch) {
    struct Case {
        glm::vec3 euler, forward, right;
    };
    // With no rotation, forward is +z and right is +x. A yaw of 90 degrees turns forward to +x,
    // and a positive pitch tips it down, towards -y.
    for (const Case& c : {Case{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, Case{{0, 90, 0}, {1, 0, 0}, {0, 0, -1}},
                          Case{{90, 0, 0}, {0, -1, 0}, {1, 0, 0}}, Case{{0, 180, 0}, {0, 0, -1}, {-1, 0, 0}}}) {
        a->setEulerAngles(c.euler);
        ExpectNear(a->forward(), c.forward);
        ExpectNear(a->right(), c.right);
    }
}

TEST_F(TransformTest, EulerAnglesRoundTripInDegrees) {
    // Angles come back between 0 and 360, so 350 is not returned as -10. The pitches stay away
    // from straight up and down, where yaw and roll cannot be told apart.
    for (glm::vec3 e : {glm::vec3(10, 20, 30), glm::vec3(350, 45, 0), glm::vec3(0, 270, 5)}) {
        a->setEulerAngles(e);
        ExpectNear(a->eulerAngles(), e, 1e-2f);
    }
}

TEST_F(TransformTest, ChildFollowsParentAndKeepsWorldPoseOnReparent) {
    a->setPosition({10, 0, 0});
    a->setEulerAngles({0, 90, 0});
    b->setPosition({10, 0, 5});
    b->SetParent(a);
    ExpectNear(b->position(), {10, 0, 5});
    // The parent's yaw of 90 maps its local x to world -z. The child lies 5 along world z from the
    // parent, so its local x is -5.
    ExpectNear(b->localPosition(), {-5, 0, 0});
    a->Translate({0, 1, 0}, Space::World);
    ExpectNear(b->position(), {10, 1, 5});
    b->SetParent(nullptr);
    ExpectNear(b->position(), {10, 1, 5});
    EXPECT_EQ(a->childCount(), 0);
}

TEST_F(TransformTest, ReparentingUnderOwnChildIsRefused) {
    b->SetParent(a);
    // Accepting this would make a loop, and a walk up the parents would not end.
    a->SetParent(b);
    EXPECT_EQ(a->parent(), nullptr);
}

TEST_F(TransformTest, LookAtPointsForwardAtTheTarget) {
    a->setPosition({1, 1, 1});
    a->LookAt({1, 1, 11});
    ExpectNear(a->forward(), {0, 0, 1});
    a->LookAt({4, 5, 1});
    // The offset to the target is (3, 4, 0) with length 5, hence (0.6, 0.8, 0). Right stays level
    // because the look keeps world up.
    ExpectNear(a->forward(), {0.6f, 0.8f, 0});
    ExpectNear(a->right(), {0, 0, -1});
}

TEST_F(TransformTest, FindsChildrenByPath) {
    b->SetParent(a);
    auto* c = GameObject::Create("c")->transform();
    c->SetParent(b);
    EXPECT_EQ(a->Find("b"), b);
    EXPECT_EQ(a->Find("b/c"), c);
    // Each part of a path names a direct child. c is a grandchild of a, so its bare name is not
    // found.
    EXPECT_EQ(a->Find("c"), nullptr);
}

// The world matrix built afresh from the local values along the chain.
glm::mat4 Composed(const Transform* t) {
    // Read from the right: a point is scaled, then rotated, then moved. The parent's matrix goes
    // on the left, and a root ends the recursion.
    glm::mat4 local = glm::translate(glm::mat4(1), t->localPosition()) * glm::mat4_cast(t->localRotation()) *
                      glm::scale(glm::mat4(1), t->localScale());
    return t->parent() ? Composed(t->parent()) * local : local;
}

// Each case makes one change and checks that the kept matrices and the chain's revision notice it.
// m and leaf are new in each round, while a and b are reused and so get their values set again.
TEST_F(TransformTest, KeptWorldMatrixFollowsEveryChangeAlongTheChain) {
    // a above m above leaf; b stands apart.
    struct Case {
        const char* change;
        std::function<void(Transform* a, Transform* m, Transform* leaf, Transform* b)> apply;
    };
    const Case cases[] = {
        {"leaf moved", [](auto*, auto*, auto* leaf, auto*) { leaf->setLocalPosition({1, 2, 3}); }},
        {"middle turned", [](auto*, auto* m, auto*, auto*) { m->setLocalRotation(glm::angleAxis(0.3f, glm::vec3(0, 1, 0))); }},
        {"top scaled", [](auto* a, auto*, auto*, auto*) { a->setLocalScale({2, 1, 0.5f}); }},
        {"top placed in the world", [](auto* a, auto*, auto*, auto*) { a->setPosition({-4, 0, 9}); }},
        {"middle turned in the world", [](auto*, auto* m, auto*, auto*) { m->setEulerAngles({0, 0, 45}); }},
        {"middle moved under b", [](auto*, auto* m, auto*, auto* b) { m->SetParent(b, false); }},
        {"middle moved under b, keeping its place", [](auto*, auto* m, auto*, auto* b) { m->SetParent(b); }},
        {"leaf taken to the root", [](auto*, auto*, auto* leaf, auto*) { leaf->SetParent(nullptr, false); }},
        {"leaf rotated about itself", [](auto*, auto*, auto* leaf, auto*) { leaf->Rotate({10, 20, 0}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        Transform* m = GameObject::Create("m")->transform();
        Transform* leaf = GameObject::Create("leaf")->transform();
        a->SetParent(nullptr);
        a->setLocalPosition({5, 0, 0});
        a->setLocalScale({1, 1, 1});
        b->setLocalPosition({0, 7, 0});
        b->setLocalRotation(glm::angleAxis(1.0f, glm::vec3(1, 0, 0)));
        // False keeps the local values and lets the world pose change; without it the world pose
        // is kept and the local values are recomputed.
        m->SetParent(a, false);
        m->setLocalPosition({0, 1, 0});
        leaf->SetParent(m, false);
        leaf->setLocalPosition({0, 0, 2});
        // This read also fills the kept matrix before the change. Without it, a missed update
        // could go unnoticed, as the matrix would first be built afterwards. The comparison is
        // exact, so both sides must multiply in the same order.
        EXPECT_EQ(leaf->localToWorldMatrix(), Composed(leaf));
        const uint64_t before = leaf->chainRevision();
        b->setLocalPosition({0, 8, 0});
        leaf->position();
        EXPECT_EQ(leaf->chainRevision(), before) << "a transform off the chain moved; the chain was only read";
        c.apply(a, m, leaf, b);
        // The revision must grow even when the chain gets shorter or moves under b, whose own
        // history may hold fewer changes. Otherwise a reader comparing revisions could take a
        // stale matrix for a current one.
        EXPECT_GT(leaf->chainRevision(), before);
        EXPECT_EQ(leaf->localToWorldMatrix(), Composed(leaf));
        // A change to the middle or the top must reach m as well as leaf, and a change to leaf
        // must leave m correct.
        EXPECT_EQ(m->localToWorldMatrix(), Composed(m));
    }
}

}  // namespace
