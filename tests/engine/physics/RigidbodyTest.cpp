// Bodies falling under gravity onto block worlds, switching between dynamic and kinematic.
#include <gtest/gtest.h>

#include <glm/gtx/quaternion.hpp>

#include "PhysicsFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;

namespace {

class RigidbodyTest : public PhysicsTest {
protected:
    void SetUp() override { Blocks(blockmesh::Floor(-5, 5, -5, 5)); }

    // A half-unit crate falling from `at`.
    Rigidbody* Crate(const glm::vec3& at) {
        auto* obj = GameObject::Create("crate");
        obj->transform()->setPosition(at);
        obj->AddComponent<BoxCollider>([](BoxCollider& b) { b.size = {0.5f, 0.5f, 0.5f}; });
        return obj->AddComponent<Rigidbody>();
    }

    float Height(const Rigidbody* rb) const { return rb->transform()->position().y; }
};

TEST_F(RigidbodyTest, FallsAndRestsOnTheGround) {
    Rigidbody* rb = Crate({0.5f, 3, -0.5f});
    Steps(10);
    EXPECT_LT(Height(rb), 3 - 0.1f);
    EXPECT_LT(rb->velocity().y, -1);
    Steps(150);
    EXPECT_NEAR(Height(rb), 0.25f, 0.02f);
    EXPECT_LT(glm::length(rb->velocity()), 0.05f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0.5f, 5, -0.5f}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject(), rb->gameObject()) << "its collider moved with it";
    EXPECT_NEAR(hit.point.y, 0.5f, 0.02f);
}

TEST_F(RigidbodyTest, FastFallsDoNotPassThroughTheFloor) {
    // Faster than half its height per step from about 2 units on: only the swept motion
    // keeps a small cube out of the floor's thin triangles.
    for (float height : {1.0f, 2.2f, 2.5f, 5.0f, 20.0f, 60.0f}) {
        SCOPED_TRACE(testing::Message() << "from " << height);
        auto* obj = GameObject::Create("pickup");
        obj->transform()->setPosition({2.5f, height, -1.5f});
        obj->AddComponent<BoxCollider>([](BoxCollider& b) { b.size = {0.25f, 0.25f, 0.25f}; });
        auto* rb = obj->AddComponent<Rigidbody>();
        Steps(250);
        EXPECT_NEAR(Height(rb), 0.125f, 0.02f);
        Destroy(obj);
        Steps(1);
    }
}

TEST_F(RigidbodyTest, StopsWhileKinematicAndFallsAgainWhenDynamic) {
    Rigidbody* rb = Crate({0.5f, 4, -0.5f});
    Steps(15);
    rb->isKinematic = true;
    Steps(1);
    float held = Height(rb);
    EXPECT_GT(held, 1);
    Steps(30);
    EXPECT_FLOAT_EQ(Height(rb), held);
    EXPECT_EQ(rb->velocity(), glm::vec3(0));

    rb->transform()->setPosition({0.5f, 2, -0.5f});  // kinematic: follows its transform
    Steps(5);
    EXPECT_FLOAT_EQ(Height(rb), 2);

    rb->isKinematic = false;
    Steps(10);
    EXPECT_LT(Height(rb), 2 - 0.1f) << "falls again, from rest";
    Steps(100);
    EXPECT_NEAR(Height(rb), 0.25f, 0.02f);
}

TEST_F(RigidbodyTest, WithoutGravityItKeepsItsVelocity) {
    Rigidbody* rb = Crate({0.5f, 3, -0.5f});
    rb->useGravity = false;
    rb->setVelocity({1, 0, 0});
    Steps(50);  // 1 s
    EXPECT_NEAR(rb->transform()->position().x, 1.5f, 0.01f);
    EXPECT_NEAR(Height(rb), 3, 1e-4f);
}

TEST_F(RigidbodyTest, FrozenRotationKeepsItsTilt) {
    // A crate dropped on its edge topples flat, unless its rotation is frozen.
    const glm::vec3 tilt(0, 0, 30);
    for (bool frozen : {false, true}) {
        SCOPED_TRACE(frozen ? "frozen" : "free");
        Rigidbody* rb = Crate({0.5f, 1, -0.5f});
        rb->transform()->setEulerAngles(tilt);
        rb->freezeRotation = frozen;
        Steps(150);
        float turned = glm::degrees(glm::angle(rb->transform()->rotation() * glm::inverse(QuaternionFromEuler(tilt))));
        if (frozen) {
            EXPECT_LT(turned, 0.01f);
        } else {
            EXPECT_GT(turned, 20.0f);
        }
        Destroy(rb->gameObject());
        Steps(1);
    }
}

TEST_F(RigidbodyTest, MovingItsTransformTeleportsIt) {
    Rigidbody* rb = Crate({0.5f, 3, -0.5f});
    Steps(10);
    rb->transform()->setPosition({-2.5f, 4, 1.5f});
    Steps(1);
    EXPECT_NEAR(rb->transform()->position().x, -2.5f, 1e-4f);
    EXPECT_GT(Height(rb), 3.5f);
    Steps(150);
    EXPECT_NEAR(Height(rb), 0.25f, 0.02f);
    EXPECT_NEAR(rb->transform()->position().x, -2.5f, 0.05f);
}

TEST_F(RigidbodyTest, ChildCollidersMoveWithTheBodyWhileEnabled) {
    auto* root = GameObject::Create("pickup");
    root->transform()->setPosition({0.5f, 2, -0.5f});
    auto* rb = root->AddComponent<Rigidbody>();
    auto* child = GameObject::Create("cube");
    child->transform()->SetParent(root->transform(), false);
    child->transform()->setLocalPosition({0, -0.25f, 0});
    auto* solid = child->AddComponent<BoxCollider>([](BoxCollider& b) { b.size = {0.5f, 0.5f, 0.5f}; });
    Steps(100);
    EXPECT_NEAR(Height(rb), 0.5f, 0.02f) << "rests on the child's box, a quarter below the root";
    EXPECT_EQ(solid->attachedRigidbody(), rb);

    solid->setEnabled(false);
    Steps(50);
    EXPECT_LT(Height(rb), -1) << "nothing solid left: it falls through the floor";
}

}  // namespace
