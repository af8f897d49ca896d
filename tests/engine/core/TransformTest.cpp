// Transform hierarchy and rotation conventions.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {

void ExpectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class TransformTest : public ::testing::Test {
protected:
    Runtime rt;
    Transform* a = GameObject::Create("a")->transform();
    Transform* b = GameObject::Create("b")->transform();
};

TEST_F(TransformTest, DirectionsFollowYawAndPitch) {
    struct Case {
        glm::vec3 euler, forward, right;
    };
    for (const Case& c : {Case{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, Case{{0, 90, 0}, {1, 0, 0}, {0, 0, -1}},
                          Case{{90, 0, 0}, {0, -1, 0}, {1, 0, 0}}, Case{{0, 180, 0}, {0, 0, -1}, {-1, 0, 0}}}) {
        a->setEulerAngles(c.euler);
        ExpectNear(a->forward(), c.forward);
        ExpectNear(a->right(), c.right);
    }
}

TEST_F(TransformTest, EulerAnglesRoundTripInDegrees) {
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
    ExpectNear(b->localPosition(), {-5, 0, 0});
    a->Translate({0, 1, 0}, Space::World);
    ExpectNear(b->position(), {10, 1, 5});
    b->SetParent(nullptr);
    ExpectNear(b->position(), {10, 1, 5});
    EXPECT_EQ(a->childCount(), 0);
}

TEST_F(TransformTest, ReparentingUnderOwnChildIsRefused) {
    b->SetParent(a);
    a->SetParent(b);
    EXPECT_EQ(a->parent(), nullptr);
}

TEST_F(TransformTest, LookAtPointsForwardAtTheTarget) {
    a->setPosition({1, 1, 1});
    a->LookAt({1, 1, 11});
    ExpectNear(a->forward(), {0, 0, 1});
    a->LookAt({4, 5, 1});
    ExpectNear(a->forward(), {0.6f, 0.8f, 0});
    ExpectNear(a->right(), {0, 0, -1});
}

TEST_F(TransformTest, FindsChildrenByPath) {
    b->SetParent(a);
    auto* c = GameObject::Create("c")->transform();
    c->SetParent(b);
    EXPECT_EQ(a->Find("b"), b);
    EXPECT_EQ(a->Find("b/c"), c);
    EXPECT_EQ(a->Find("c"), nullptr);
}

}  // namespace
