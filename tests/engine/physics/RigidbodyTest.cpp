// Bodies falling under gravity onto block worlds, switching between dynamic and kinematic.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include <glm/gtx/quaternion.hpp>

#include "PhysicsFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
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

// A body far from the origin, resting on its own patch of ground while chunks come and go
// between it and the origin: it must pair with the ground under it only, or each chunk held
// costs contact work at every step for as long as the body lives.
TEST_F(RigidbodyTest, FarFromTheOriginItPairsOnlyWithTheGroundUnderIt) {
    auto pickUp = [](const glm::vec3& at) {
        auto* root = GameObject::Create("pickup");
        root->transform()->setPosition(at);
        root->AddComponent<Rigidbody>();
        auto* solid = GameObject::Create("solid");
        solid->transform()->SetParent(root->transform(), false);
        solid->AddComponent<BoxCollider>([](BoxCollider& b) { b.size = {0.3f, 0.3f, 0.3f}; });
        return root;
    };
    auto crate = [this](const glm::vec3& at) { return Crate(at)->gameObject(); };
    const std::pair<const char*, std::function<GameObject*(const glm::vec3&)>> kinds[] = {{"pick-up", pickUp},
                                                                                           {"crate", crate}};
    Blocks(blockmesh::Floor(58, 62, 58, 62, 40), "far ground");
    for (const auto& [name, make] : kinds) {
        SCOPED_TRACE(name);
        GameObject* body = make({60.5f, 50, 59.5f});
        Steps(150);
        float rest = body->transform()->position().y;
        EXPECT_TRUE(rest > 40 && rest < 40.3f) << "it came to rest on the far ground, at " << rest;
        std::vector<GameObject*> streamed;
        for (int i = 1; i < 5; ++i) streamed.push_back(Blocks(blockmesh::Floor(10 * i, 10 * i + 4, 10 * i, 10 * i + 4))->gameObject());
        Steps(50);
        EXPECT_EQ(PhysicsSystem::WorldOf(rt).BodyPairs(), 1);
        for (GameObject* g : streamed) Destroy(g);
        Destroy(body);
        Steps(1);
    }
}

// A body at rest sleeps, and whatever could set it moving again wakes it: its ground rebuilt
// without it or taken away, a push, a move; turning in place (a pick-up spins) does not.
TEST_F(RigidbodyTest, SleepsAtRestAndWakesWhenItsGroundOrItsMotionChanges) {
    struct Case {
        const char* what;
        std::function<void(Rigidbody&, MeshCollider& ground)> change;
        bool wakes;
        float heightAfter;  // after a second more; below zero: it fell through
    };
    const Case cases[] = {
        {"nothing", [](Rigidbody&, MeshCollider&) {}, false, 20.25f},
        {"turned in place",
         [](Rigidbody& rb, MeshCollider&) { rb.transform()->setRotation(glm::angleAxis(0.5f, glm::vec3(0, 1, 0))); },
         false, 20.25f},
        {"ground rebuilt with a hole under it",
         [](Rigidbody&, MeshCollider& g) {
             std::vector<glm::ivec3> cells = blockmesh::Floor(40, 44, 40, 44, 20);
             std::erase(cells, glm::ivec3(42, 19, 42));
             g.sharedMesh = blockmesh::CellsMesh(cells);
         },
         true, -1},
        {"ground destroyed", [](Rigidbody&, MeshCollider& g) { Destroy(g.gameObject()); }, true, -1},
        {"pushed up", [](Rigidbody& rb, MeshCollider&) { rb.setVelocity({0, 3, 0}); }, true, 20.25f},
        {"lifted", [](Rigidbody& rb, MeshCollider&) { rb.transform()->setPosition({42.5f, 23, 41.5f}); }, true, 20.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The hole's cell (42, 19, 42) fills [42, 43] x [19, 20] x [41, 42]: the crate sits on it.
        MeshCollider* ground = Blocks(blockmesh::Floor(40, 44, 40, 44, 20), "ground");
        Ref<GameObject> groundObject = ground->gameObject();
        Rigidbody* rb = Crate({42.5f, 21, 41.5f});
        Steps(200);
        ASSERT_TRUE(rb->IsSleeping()) << "at rest for four seconds";
        c.change(*rb, *ground);
        Steps(1);
        EXPECT_EQ(!rb->IsSleeping(), c.wakes);
        Steps(50);
        if (c.heightAfter < 0) {
            EXPECT_LT(Height(rb), 19);
        } else {
            EXPECT_NEAR(Height(rb), c.heightAfter, 0.05f);
        }
        Destroy(rb->gameObject());
        if (groundObject) Destroy(groundObject.get());
        Steps(1);
    }
}
