// The capsule controller walking, falling, sliding and stepping on hand-made block worlds.
#include <cmath>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/platform/Debug.h"

using namespace engine;

namespace {

// Drives CharacterController over small hand-made worlds and checks where the capsule ends up,
// which flags Move returns and which contacts it reports. Player builds the capsule, Walker moves
// it once per fixed step, and Settled drops it to the ground and clears the records so that later
// checks see just the motion under test; other tests call Move directly. Positions are those of
// the capsule's centre, so expected values are put together from radius 0.5, half height 1 and the
// skin. Tests that loop over cases destroy their objects and run one more step before the next
// case.
constexpr float kSkin = 0.01f;
// The capsule stops a skin's width above the ground, so its centre rests at 1.01 and not at 1.
constexpr float kRestHeight = 1 + kSkin;  // capsule 2 high, centred on the position, on y = 0

// Moves its controller every fixed step the way a walker does: steady sideways speed, gravity.
class Walker : public Component {
public:
    glm::vec3 horizontal{0};
    float gravity = 20;
    float verticalSpeed = 0;
    // One entry per fixed step; velocities grows in step with it, so an index means the same step
    // in both.
    std::vector<CollisionFlags> flags;
    std::vector<glm::vec3> velocities;

    void FixedUpdate() override {
        auto* cc = GetComponent<CharacterController>();
        // Gravity is added before the move. With steps of 0.02 s the speed grows by 0.4 per step,
        // so the first move from rest goes down by 0.008.
        verticalSpeed -= gravity * Time::deltaTime;
        CollisionFlags f = cc->Move((horizontal + glm::vec3(0, verticalSpeed, 0)) * Time::deltaTime);
        // Without the reset the speed would keep building up while standing. The next step adds
        // 0.4 again, so a standing walker still presses down and keeps reporting Below.
        if (HasFlag(f, CollisionFlags::Below)) verticalSpeed = 0;
        flags.push_back(f);
        // Read after Move, so it is the velocity of this step's actual motion, not the one asked
        // for.
        velocities.push_back(cc->velocity());
    }
};

// Records every contact; optionally pushes away from walls from inside the callback.
class ContactRecorder : public Component {
public:
    bool pushAway = false;
    std::vector<ControllerColliderHit> hits;

    void OnControllerColliderHit(const ControllerColliderHit& hit) override {
        // Stored before the early return and before the push, so the count covers contacts that
        // cause no push.
        hits.push_back(hit);
        if (!pushAway || hit.moveDirection.y > 0.7f) return;
        glm::vec3 push = hit.normal * 0.02f;
        // Keeps the push sideways; on flat ground, where the normal points straight up, nothing is
        // left of it.
        push.y = 0;
        // Calls Move on the controller that is still inside its own Move, which is the situation
        // AMoveFromInsideTheContactCallbackDoesNotRecurse examines.
        hit.controller->Move(push);
    }
};

class CharacterControllerTest : public PhysicsTest {
protected:
    CharacterController* Player(const glm::vec3& position) {
        auto* obj = GameObject::Create("player");
        obj->tag = "Player";
        // The teleport test casts a ray at this layer alone to find the capsule.
        obj->layer = LayerMask::NameToLayer("PLAYER");
        obj->transform()->setPosition(position);
        return obj->AddComponent<CharacterController>([](CharacterController& c) {
            // The step and minimum-move tests are built around these numbers: a 0.3 step is
            // climbed and a 0.5 one is not, and a move of 0.0005 is ignored while 0.002 counts.
            c.stepOffset = 0.3f;
            c.skinWidth = kSkin;
            c.minMoveDistance = 0.001f;
        });
    }

    Walker* WalkerOn(CharacterController* cc) { return cc->gameObject()->AddComponent<Walker>(); }

    // Lets a freshly placed walker fall onto whatever is below it.
    Walker* Settled(CharacterController* cc) {
        Walker* w = WalkerOn(cc);
        // Twenty steps of gravity cover up to 0.008 * (1 + 2 + ... + 20) = 1.68 units, so the
        // capsule must be placed less than that above its resting height. The largest drop used
        // here, 0.5, takes 11 steps.
        Steps(20);
        EXPECT_TRUE(cc->isGrounded());
        // Drops the records of the fall, so a test can count entries and demand Below from the
        // first one on.
        w->flags.clear();
        w->velocities.clear();
        return w;
    }

    glm::vec3 Position(const CharacterController* cc) const { return cc->transform()->position(); }
};

TEST_F(CharacterControllerTest, WalkingOnFlatGroundStaysGrounded) {
    // Unit vectors, so at speed 6 each direction covers the same 12 units in 2 s. The slanted ones
    // cross cell edges along both axes.
    const glm::vec3 directions[] = {{1, 0, 0}, {0, 0, -1}, {-0.6f, 0, 0.8f}, {0.7071f, 0, -0.7071f}};
    Blocks(blockmesh::Floor(-20, 20, -20, 20));
    for (const glm::vec3& dir : directions) {
        SCOPED_TRACE(testing::Message() << "direction " << dir.x << ", " << dir.z);
        CharacterController* cc = Player({0.3f, kRestHeight + 0.5f, -0.3f});
        Walker* w = Settled(cc);
        glm::vec3 start = Position(cc);
        w->horizontal = dir * 6.0f;
        Steps(100);  // 2 s over many block edges
        // A single step without Below would mean that the capsule hopped or caught on an edge
        // between two blocks.
        for (CollisionFlags f : w->flags) ASSERT_TRUE(HasFlag(f, CollisionFlags::Below));
        EXPECT_EQ(w->flags.size(), 100u);
        glm::vec3 end = Position(cc);
        EXPECT_NEAR(end.y, kRestHeight, 0.005f);
        // Measured in the ground plane, so a change in height can't hide lost distance.
        EXPECT_NEAR(glm::distance(glm::vec2(end.x, end.z), glm::vec2(start.x, start.z)), 12, 0.05f);
        EXPECT_NEAR(w->velocities.back().x, dir.x * 6, 0.05f);
        EXPECT_NEAR(w->velocities.back().z, dir.z * 6, 0.05f);
        Destroy(cc->gameObject());
        // Runs the world once after the removal, before the next player is placed on the same
        // spot.
        Steps(1);
    }
}

TEST_F(CharacterControllerTest, FallingLandsWithTheBelowFlag) {
    Blocks(blockmesh::Floor(-5, 5, -5, 5));
    CharacterController* cc = Player({0, 6, 0});
    Walker* w = WalkerOn(cc);
    Steps(60);
    // Finds the first step that touched the ground; it equals the number of steps if none did. The
    // fall from 6 to 1.01 is 4.99 units and takes 35 steps, since 0.008 * (1 + ... + 35) = 5.04,
    // which leaves 25 of the 60 for standing.
    size_t landing = 0;
    while (landing < w->flags.size() && !HasFlag(w->flags[landing], CollisionFlags::Below)) ++landing;
    ASSERT_LT(landing, w->flags.size()) << "never landed";
    EXPECT_GT(landing, 10u) << "5 units of fall take more than a few steps";
    // The step before landing still has its falling speed, about 13.6 by the sum of 34 steps of
    // 0.4.
    EXPECT_LT(w->velocities[landing - 1].y, -5) << "it was falling fast just before";
    // Once landed, it must not bounce or lose the ground again.
    for (size_t i = landing; i < w->flags.size(); ++i) EXPECT_TRUE(HasFlag(w->flags[i], CollisionFlags::Below)) << i;
    EXPECT_NEAR(Position(cc).y, kRestHeight, 0.005f);
    EXPECT_TRUE(cc->isGrounded());
}

TEST_F(CharacterControllerTest, AWallStopsTheCapsuleAndSlidingKeepsTheParallelMotion) {
    std::vector<glm::ivec3> cells = blockmesh::Floor(-10, 10, -20, 20);
    // Three blocks high, taller than the capsule and far above the step offset, so the wall can't
    // be climbed.
    for (int y = 0; y < 3; ++y)
        for (int z = -20; z < 20; ++z) cells.push_back({3, y, z});  // wall face at x = 3
    Blocks(cells);
    CharacterController* cc = Player({0, kRestHeight + 0.2f, 0});
    Walker* w = Settled(cc);

    w->horizontal = {6, 0, 0};
    // One second at speed 6 asks for 6 units where 2.49 are free, so the capsule spends most of
    // the time pressed against the wall.
    Steps(50);
    EXPECT_NEAR(Position(cc).x, 3 - 0.5f - kSkin, 0.005f) << "stopped a skin short of the wall";
    EXPECT_TRUE(HasFlag(w->flags.back(), CollisionFlags::Sides));
    EXPECT_TRUE(HasFlag(w->flags.back(), CollisionFlags::Below));
    EXPECT_NEAR(w->velocities.back().x, 0, 0.01f);

    float z0 = Position(cc).z;
    w->horizontal = {4, 0, -3};  // into the wall and along it
    Steps(50);
    EXPECT_NEAR(Position(cc).x, 3 - 0.5f - kSkin, 0.005f);
    // One second at -3 along z. The part of the move that points into the wall is removed without
    // slowing the part along it.
    EXPECT_NEAR(Position(cc).z - z0, -3.0f, 0.03f) << "all of the motion along the wall is kept";
    EXPECT_NEAR(Position(cc).y, kRestHeight, 0.005f);
}

TEST_F(CharacterControllerTest, ClimbsLowStepsButNotFullBlocks) {
    struct Case {
        const char* name;
        // 0.3 equals the controller's stepOffset, so that limit is inclusive; 0.5 and 1.0 lie
        // beyond it.
        float height;
        bool box;  // a box collider instead of a mesh
        float speed;
        bool climbed;
    };
    // Slow walkers meet the edge in many small moves; runners in few long ones.
    const Case cases[] = {
        {"0.3 step, mesh", 0.3f, false, 3, true},    {"0.3 step, box", 0.3f, true, 3, true},
        {"0.3 step, running", 0.3f, false, 11, true}, {"0.2 step, mesh", 0.2f, false, 3, true},
        {"0.5 step, mesh", 0.5f, false, 3, false},   {"0.5 step, running", 0.5f, false, 11, false},
        {"full block, mesh", 1.0f, false, 3, false}, {"full block, box", 1.0f, true, 3, false},
    };
    Blocks(blockmesh::Floor(-10, 40, -10, 10));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* step = GameObject::Create("step");
        if (c.box) {
            // The box is centred at 16.5 with a width of 27, so it spans x from 3 to 30, the same
            // space as the mesh in the other branch. Half the height puts its bottom on the floor.
            step->transform()->setPosition({16.5f, c.height / 2, 0});
            step->AddComponent<BoxCollider>([&](BoxCollider& b) { b.size = {27, c.height, 8}; });
        } else {
            step->AddComponent<MeshCollider>(
                [&](MeshCollider& m) { m.sharedMesh = blockmesh::CuboidMesh({3, 0, -4}, {30, c.height, 4}); });
        }
        CharacterController* cc = Player({0, kRestHeight + 0.1f, 0});
        Walker* w = Settled(cc);
        w->horizontal = {c.speed, 0, 0};
        // 1.5 s: at speed 3 that is 4.5 units, enough to pass the edge at x = 3, and at speed 11
        // it is 16.5 units, still short of the far end at 30.
        Steps(75);
        glm::vec3 p = Position(cc);
        if (c.climbed) {
            EXPECT_NEAR(p.y, kRestHeight + c.height, 0.01f);
            // The centre must be past the edge, so the capsule really stands on the step and isn't
            // just lifted against it.
            EXPECT_GT(p.x, 3.2f);
        } else {
            EXPECT_NEAR(p.y, kRestHeight, 0.01f);
            // A blocked walker stands at 2.49, as if the step were a wall.
            EXPECT_NEAR(p.x, 3 - 0.5f - kSkin, 0.01f);
        }
        EXPECT_TRUE(cc->isGrounded());
        Destroy(step);
        Destroy(cc->gameObject());
        Steps(1);
    }
}

TEST_F(CharacterControllerTest, ClimbsSlopesUpToTheSlopeLimitOnly) {
    struct Case {
        float degrees;
        bool climbed;
    };
    // Player doesn't set a slope limit, so the controller's own default applies; these cases
    // require it to lie between 40 and 50 degrees.
    const Case cases[] = {{20, true}, {40, true}, {50, false}, {65, false}};
    Blocks(blockmesh::Floor(-10, 20, -10, 10));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.degrees << " degrees");
        const float rise = 10;
        auto* ramp = GameObject::Create("ramp");
        ramp->AddComponent<MeshCollider>([&](MeshCollider& m) {
            // The length follows from the angle, so the ramps share a height of 10: at 40 degrees
            // it is 10 / 0.839, about 11.9 units long.
            m.sharedMesh = blockmesh::RampMesh(2, rise / std::tan(glm::radians(c.degrees)), rise, -5, 5);
        });
        CharacterController* cc = Player({0, kRestHeight + 0.1f, 0});
        Walker* w = Settled(cc);
        w->horizontal = {3, 0, 0};
        Steps(100);  // 6 units of walking, 4.5 of them on the ramp
        float y = Position(cc).y;
        if (c.climbed) {
            // 4.5 units along x on the ramp rise 4.5 * tan(angle), and a tenth is allowed for the
            // stretch where the round capsule meets the slope. At 40 degrees the climb has to
            // exceed about 3.4.
            EXPECT_GT(y, kRestHeight + 4.5f * std::tan(glm::radians(c.degrees)) * 0.9f);
        } else {
            // On a ramp that is too steep the capsule must stay at floor height and not creep up a
            // little with each step.
            EXPECT_LT(y, kRestHeight + 0.05f);
        }
        Destroy(ramp);
        Destroy(cc->gameObject());
        Steps(1);
    }
}

TEST_F(CharacterControllerTest, MovingUpIntoACeilingSetsAbove) {
    std::vector<glm::ivec3> cells = blockmesh::Floor(-3, 3, -3, 3);
    for (const glm::ivec3& c : blockmesh::Floor(-3, 3, -3, 3, 4)) cells.push_back(c);  // slab 3..4 high
    Blocks(cells);
    CharacterController* cc = Player({0, kRestHeight, 0});
    WalkerOn(cc)->gravity = 0;
    // The top of the capsule starts at 2.01 and must stop a skin below the slab at 3, so just 0.98
    // of the 2 units is possible and the centre ends at 1.99.
    CollisionFlags f = cc->Move({0, 2, 0});
    EXPECT_TRUE(HasFlag(f, CollisionFlags::Above));
    EXPECT_FALSE(HasFlag(f, CollisionFlags::Below));
    EXPECT_NEAR(Position(cc).y, 3 - 1 - kSkin, 0.005f);
    // The controller keeps the flags of its last move, and they must match what Move returned.
    EXPECT_EQ(cc->collisionFlags(), f);
}

TEST_F(CharacterControllerTest, ContactsReachTheComponentsOfItsObject) {
    std::vector<glm::ivec3> cells = blockmesh::Floor(-5, 5, -5, 5);
    for (int z = -5; z < 5; ++z) cells.push_back({2, 0, z});
    MeshCollider* chunk = Blocks(cells);
    // Half a unit above the resting height, so the downward move of 1 meets the floor halfway; the
    // contact's moveLength is expected to be that 0.5.
    CharacterController* cc = Player({0, kRestHeight + 0.5f, 0});
    auto* rec = cc->gameObject()->AddComponent<ContactRecorder>();

    cc->Move({0, -1, 0});
    ASSERT_EQ(rec->hits.size(), 1u);
    const ControllerColliderHit& ground = rec->hits[0];
    EXPECT_EQ(ground.controller, cc);
    EXPECT_TRUE(ground.collider == chunk);
    EXPECT_EQ(ground.gameObject(), chunk->gameObject());
    EXPECT_NEAR(ground.normal.y, 1, 1e-3f);
    EXPECT_NEAR(ground.point.y, 0, 0.02f);
    // The direction is the normalised move, and for a move along one axis it can be compared
    // exactly.
    EXPECT_EQ(ground.moveDirection, glm::vec3(0, -1, 0));
    EXPECT_NEAR(ground.moveLength, 0.5f, 0.01f);

    rec->hits.clear();
    cc->Move({2, 0, 0});
    bool wall = false;
    for (const ControllerColliderHit& h : rec->hits) {
        // Contacts met while moving in another direction, such as down to the ground, may be in
        // the list as well and don't count here.
        if (h.moveDirection != glm::vec3(1, 0, 0)) continue;
        wall = true;
        EXPECT_NEAR(h.normal.x, -1, 1e-3f);
        EXPECT_NEAR(h.point.x, 2, 0.02f);
        // The wall face is at x = 2, so the centre travels 2 - 0.5 - 0.01 = 1.49 before the
        // contact.
        EXPECT_NEAR(h.moveLength, 2 - 0.5f - kSkin, 0.01f);
    }
    EXPECT_TRUE(wall);
}

TEST_F(CharacterControllerTest, AMoveFromInsideTheContactCallbackDoesNotRecurse) {
    // A corridor just wider than the capsule: every push away from one wall meets the other.
    std::vector<glm::ivec3> cells = blockmesh::Floor(-5, 5, -5, 5);
    for (int x = -5; x < 5; ++x) {
        cells.push_back({x, 0, -1});
        cells.push_back({x, 0, 1});
    }
    Blocks(cells);
    CharacterController* cc = Player({0, kRestHeight, -0.5f});
    // The walls leave z from -1 to 0 free. With a radius of 0.49 and a skin of 0.01 the capsule,
    // centred at -0.5, fills that width exactly.
    cc->radius = 0.49f;
    auto* rec = cc->gameObject()->AddComponent<ContactRecorder>([](ContactRecorder& r) { r.pushAway = true; });
    // The z part drives the capsule into one wall, and the recorder's push then sends it towards
    // the other.
    cc->Move({0.1f, -0.01f, 0.5f});
    EXPECT_FALSE(rec->hits.empty());
    // If a Move from the callback reported contacts in turn, the two walls would pass the capsule
    // back and forth and the list would keep growing.
    EXPECT_LT(rec->hits.size(), 10u);
}

TEST_F(CharacterControllerTest, AContactCallbackThatThrowsIsLoggedAndTheMoveCompletes) {
    struct ThrowsOnHit : Component {
        void OnControllerColliderHit(const ControllerColliderHit&) override { throw std::runtime_error("ouch"); }
    };
    // Created before the move so that the error logged during it is captured.
    LogCapture log;
    Blocks(blockmesh::Floor(-5, 5, -5, 5));
    CharacterController* cc = Player({0, kRestHeight + 0.5f, 0});
    cc->gameObject()->AddComponent<ThrowsOnHit>();
    // Must be added after the thrower: the test shows that an exception in one component doesn't
    // keep the contact from the components behind it.
    auto* rec = cc->gameObject()->AddComponent<ContactRecorder>();
    CollisionFlags f = cc->Move({0, -1, 0});
    EXPECT_TRUE(HasFlag(f, CollisionFlags::Below));
    EXPECT_EQ(rec->hits.size(), 1u) << "the component after the thrower still hears the contact";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ThrowsOnHit on 'player' threw in OnControllerColliderHit"));
}

TEST_F(CharacterControllerTest, SettingThePositionTeleports) {
    Blocks(blockmesh::Floor(-5, 5, -5, 5));
    // The floor at height 10 begins at x = 50, well away from the first one, so landing there is
    // possible only from the new position.
    Blocks(blockmesh::Floor(50, 55, -5, 5, 10), "far");
    CharacterController* cc = Player({0, kRestHeight, 0});
    cc->transform()->setPosition({52, 12, 0});
    // Must start from y = 12 and stop at 11.01. A controller that remembered its old place would
    // touch the first floor instead.
    CollisionFlags f = cc->Move({0, -3, 0});
    EXPECT_TRUE(HasFlag(f, CollisionFlags::Below));
    EXPECT_NEAR(Position(cc).y, 10 + kRestHeight, 0.005f);
    EXPECT_NEAR(Position(cc).x, 52, 1e-4f);
    RaycastHit hit;
    // The mask leaves out the blocks, so the ray can hit just the capsule. Its top is expected at
    // 11.01 + 1 = 12.01.
    ASSERT_TRUE(Physics::Raycast({52, 20, 0}, {0, -1, 0}, hit, 100, LayerMask::GetMask("PLAYER")));
    EXPECT_EQ(hit.collider, cc) << "rays see the capsule where it went";
    EXPECT_NEAR(hit.point.y, 12 + kSkin, 0.01f);
}

TEST_F(CharacterControllerTest, MovesShorterThanTheMinimumDoNothing) {
    Blocks(blockmesh::Floor(-5, 5, -5, 5));
    CharacterController* cc = Player({0, 3, 0});
    // Half the minimum of 0.001: no motion and no flags, and the position is compared exactly to
    // show that it wasn't touched.
    EXPECT_EQ(cc->Move({0.0005f, 0, 0}), CollisionFlags::None);
    EXPECT_EQ(Position(cc), glm::vec3(0, 3, 0));
    cc->Move({0.002f, 0, 0});
    EXPECT_NEAR(Position(cc).x, 0.002f, 1e-6f);
}

TEST_F(CharacterControllerTest, AControllerAtRestLeavesItsTransformUntouched) {
    // What it carries (a camera, a hand model) is placed again only when it really moved.
    Blocks(blockmesh::Floor(-5, 5, -5, 5));
    CharacterController* cc = Player({0, kRestHeight + 0.5f, 0});
    Walker* w = Settled(cc);
    // A changed revision tells that the transform was written to, even if the position came out
    // the same.
    const uint64_t resting = cc->transform()->revision();
    Steps(20);
    EXPECT_EQ(cc->transform()->revision(), resting) << "standing, pulled down by gravity";
    EXPECT_TRUE(HasFlag(w->flags.back(), CollisionFlags::Below));
    w->horizontal = {1, 0, 0};
    // One step at speed 1 moves 0.02 units, well above the minimum, so the transform has to
    // change.
    Steps(1);
    EXPECT_NE(cc->transform()->revision(), resting);
}

TEST_F(CharacterControllerTest, PushesOutOfAColliderThatAppearedInsideIt) {
    Blocks(blockmesh::Floor(-5, 5, -5, 5));
    CharacterController* cc = Player({0, kRestHeight, 0});
    auto* crate = GameObject::Create("crate");
    crate->transform()->setPosition({0.8f, 1, 0});  // reaches 0.3 into the capsule
    crate->AddComponent<BoxCollider>();
    // The overlap is resolved as part of a move, so a small one is made; it is larger than the
    // minimum of 0.001, below which Move does nothing.
    cc->Move({0, -0.01f, 0});
    // The crate's near face is at x = 0.3, so a capsule of radius 0.5 is clear of it once its
    // centre is at -0.2 or further left.
    EXPECT_LT(Position(cc).x, 0.3f - 0.5f + 1e-3f);
    EXPECT_TRUE(cc->isGrounded());
}

TEST_F(CharacterControllerTest, AGrownCapsuleIsPushedOutOfWhatItNowOverlaps) {
    std::vector<glm::ivec3> cells = blockmesh::Floor(-5, 5, -5, 5);
    for (int z = -5; z < 5; ++z) cells.push_back({1, 0, z});  // wall face at x = 1
    Blocks(cells);
    CharacterController* cc = Player({0.4f, kRestHeight, 0});
    // Reaches x = 0.7, short of the wall, so the first move must leave x alone. That shows the
    // later shift comes from the new radius.
    cc->radius = 0.3f;
    cc->Move({0, -0.01f, 0});
    EXPECT_NEAR(Position(cc).x, 0.4f, 1e-4f);
    cc->radius = 0.8f;  // reaches x = 1.2, 0.2 into the wall
    cc->Move({0, -0.01f, 0});
    // With radius 0.8 the centre has to move back from 0.4 to 0.2 or less to clear the wall at x =
    // 1. The changed radius must therefore take effect on the next move.
    EXPECT_LT(Position(cc).x, 1 - 0.8f + 1e-3f);
}

TEST_F(CharacterControllerTest, AnInactiveControllerDoesNotMove) {
    LogCapture log;
    CharacterController* cc = Player({0, 3, 0});
    cc->setEnabled(false);
    // Disabling the component is enough to make Move refuse: it returns no flags, leaves the
    // position as it was and logs a warning.
    EXPECT_EQ(cc->Move({1, 0, 0}), CollisionFlags::None);
    EXPECT_EQ(Position(cc), glm::vec3(0, 3, 0));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "inactive controller"));
}

}  // namespace
