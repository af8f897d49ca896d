// Trigger enter, stay and exit between triggers and other colliders, the controller included.
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Debug.h"

using namespace engine;

namespace {

// Per object name, the trigger events its components heard, as "Enter other" and so on.
std::map<std::string, std::vector<std::string>> g_events;

// Two recorders on one object write to the same list, because the key is the object's name and not
// the component.
class TriggerRecorder : public Component {
public:
    void OnTriggerEnter(Collider* other) override { Log("Enter", other); }
    void OnTriggerStay(Collider* other) override { Log("Stay", other); }
    void OnTriggerExit(Collider* other) override { Log("Exit", other); }

private:
    void Log(const char* kind, Collider* other) { g_events[name()].push_back(std::string(kind) + " " + other->name()); }
};

// Slides its object along x by `speed` every fixed step.
class Slider : public Component {
public:
    float speed = 0;
    // With the 0.02 s fixed step the tests count on, a speed of 5 moves the object 0.1 per step.
    void FixedUpdate() override { transform()->Translate({speed * Time::deltaTime, 0, 0}, Space::World); }
};

// Enter, then one Stay per step, then Exit: the shape of one visit, with the number of stays.
int StaysOfOneVisit(const std::vector<std::string>& events, const std::string& other) {
    // -1 marks a list that isn't one complete visit: too short, the wrong other object, or no
    // closing Exit. It differs from 0, which means Enter followed directly by Exit.
    if (events.size() < 2 || events.front() != "Enter " + other || events.back() != "Exit " + other) return -1;
    // Skips the first and last entries, checked above. Writing i + 1 < size avoids subtracting
    // from an unsigned size.
    for (size_t i = 1; i + 1 < events.size(); ++i)
        if (events[i] != "Stay " + other) return -1;
    // Enter, Stay, Stay, Exit has four entries and so gives 2.
    return static_cast<int>(events.size()) - 2;
}

class TriggerTest : public PhysicsTest {
protected:
    // The event map is a global that outlives each fixture, so events from an earlier test would
    // otherwise be counted here.
    void SetUp() override { g_events.clear(); }

    GameObject* Zone(const glm::vec3& at) {
        auto* zone = GameObject::Create("zone");
        zone->transform()->setPosition(at);
        zone->AddComponent<BoxCollider>([](BoxCollider& b) {
            b.isTrigger = true;
            b.size = {1, 1.8f, 1};
        });
        zone->AddComponent<TriggerRecorder>();
        return zone;
    }

    // A kinematic ball that a Slider moves.
    GameObject* Ball(const glm::vec3& at, float speed) {
        auto* ball = GameObject::Create("ball");
        ball->transform()->setPosition(at);
        ball->AddComponent<Rigidbody>([](Rigidbody& r) { r.isKinematic = true; });
        ball->AddComponent<SphereCollider>([](SphereCollider& s) { s.radius = 0.25f; });
        ball->AddComponent<TriggerRecorder>();
        // The lambda holds a reference to the parameter, so it is valid only while Ball is
        // running.
        ball->AddComponent<Slider>([&](Slider& s) { s.speed = speed; });
        return ball;
    }
};

TEST_F(TriggerTest, EnterStayAndExitArriveOnceEachInOrder) {
    // The zone reaches 0.5 to each side of x = 5 and the ball has radius 0.25, so they overlap
    // from x = 4.25 to 5.75. Sixty steps carry the ball from 2 to 8, well past the exit.
    Zone({5, 1, 0});
    Ball({2, 1, 0}, 5);  // 0.1 per step: through the zone in about 15 steps
    Steps(60);
    int stays = StaysOfOneVisit(g_events["zone"], "ball");
    // Of the 15 or so overlapping steps the first gives Enter, leaving about 14 stays. The range
    // allows for rounding at the edges, and a malformed visit fails here as -1.
    EXPECT_GE(stays, 10) << testing::PrintToString(g_events["zone"]);
    EXPECT_LE(stays, 16);
    EXPECT_EQ(StaysOfOneVisit(g_events["ball"], "zone"), stays) << "both objects hear every event";
}

TEST_F(TriggerTest, TheControllerTriggersToo) {
    Blocks(blockmesh::Floor(-5, 10, -5, 5));
    Zone({4, 1, 0});
    auto* player = GameObject::Create("player");
    player->transform()->setPosition({0, 1.02f, 0});
    auto* cc = player->AddComponent<CharacterController>([](CharacterController& c) { c.skinWidth = 0.01f; });
    player->AddComponent<TriggerRecorder>();
    Steps(1);
    for (int i = 0; i < 50; ++i) {
        // Each move is 0.2 against a zone 1 wide, so the player can't jump over it. Fifty moves
        // ask for 10 units in all, from x = 0 to beyond the zone at 4. The small downward part
        // keeps the controller pressed to the floor.
        cc->Move({0.2f, -0.01f, 0});
        // Trigger events come from the physics step, so each position needs a step of its own to
        // be noticed.
        Steps(1);
    }
    EXPECT_GT(StaysOfOneVisit(g_events["zone"], "player"), 0) << testing::PrintToString(g_events["zone"]);
    EXPECT_GT(StaysOfOneVisit(g_events["player"], "zone"), 0);
}

TEST_F(TriggerTest, DisablingOrDestroyingEitherSideEndsThePair) {
    // Each case breaks an established overlap in its own way. The flags say whose list must close
    // with an Exit: a destroyed object doesn't hear its own, while a disabled or deactivated one
    // still does.
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table can't capture; they get both
        // objects as arguments.
        void (*end)(GameObject* zone, GameObject* ball);
        bool zoneHearsExit, ballHearsExit;
    };
    const Case cases[] = {
        {"trigger collider disabled", [](GameObject* z, GameObject*) { z->GetComponent<Collider>()->setEnabled(false); }, true, true},
        {"other collider disabled", [](GameObject*, GameObject* b) { b->GetComponent<Collider>()->setEnabled(false); }, true, true},
        {"other object deactivated", [](GameObject*, GameObject* b) { b->SetActive(false); }, true, true},
        {"other object destroyed", [](GameObject*, GameObject* b) { Destroy(b); }, true, false},
        {"trigger object destroyed", [](GameObject* z, GameObject*) { Destroy(z); }, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once per test, not per case, and the object names repeat, so the lists must
        // be emptied here.
        g_events.clear();
        GameObject* zone = Zone({0, 1, 0});
        // At speed 0 and on the same spot as the zone, the ball overlaps from the first step until
        // the case ends the pair.
        GameObject* ball = Ball({0, 1, 0}, 0);
        Steps(3);
        ASSERT_EQ(g_events["zone"], (std::vector<std::string>{"Enter ball", "Stay ball", "Stay ball"}));
        c.end(zone, ball);
        Steps(3);
        // With an Exit the list reads Enter, Stay, Stay, Exit and gives 2. Without one it ends on
        // Stay and gives -1. The three steps also show that Exit isn't repeated.
        EXPECT_EQ(StaysOfOneVisit(g_events["zone"], "ball"), c.zoneHearsExit ? 2 : -1)
            << testing::PrintToString(g_events["zone"]);
        EXPECT_EQ(StaysOfOneVisit(g_events["ball"], "zone"), c.ballHearsExit ? 2 : -1)
            << testing::PrintToString(g_events["ball"]);
        // In the last two cases one object has already been destroyed, so only what remains is
        // removed.
        for (GameObject* obj : {zone, ball})
            if (!obj->destroyRequested()) Destroy(obj);
        // Lets the removal take effect before the next case puts new objects on the same spot.
        Steps(1);
    }
}

// Each pair of steps yields at most two events: Enter and Stay, then a single Exit while the ball
// is inactive, then Enter and Stay again. Coming back starts a new visit and does not resume the
// old one.
TEST_F(TriggerTest, ReenablingEntersAgain) {
    Zone({0, 1, 0});
    GameObject* ball = Ball({0, 1, 0}, 0);
    Steps(2);
    ball->SetActive(false);
    Steps(2);
    ball->SetActive(true);
    Steps(2);
    EXPECT_EQ(g_events["zone"], (std::vector<std::string>{"Enter ball", "Stay ball", "Exit ball", "Enter ball", "Stay ball"}));
}

// The body has no collider of its own. Its child's trigger reports both to the child and to the
// object holding the Rigidbody, and both see the ball as the other side.
TEST_F(TriggerTest, ABodyHearsTheTriggersOfTheCollidersItCarries) {
    auto* body = GameObject::Create("body");
    body->AddComponent<Rigidbody>([](Rigidbody& r) { r.isKinematic = true; });
    body->AddComponent<TriggerRecorder>();
    auto* sensor = GameObject::Create("sensor");
    sensor->transform()->SetParent(body->transform(), false);
    sensor->AddComponent<SphereCollider>([](SphereCollider& s) { s.isTrigger = true; });
    sensor->AddComponent<TriggerRecorder>();
    Ball({0.3f, 0, 0}, 0);
    Steps(2);
    const std::vector<std::string> heard{"Enter ball", "Stay ball"};
    EXPECT_EQ(g_events["sensor"], heard);
    EXPECT_EQ(g_events["body"], heard);
}

class ThrowsOnEnter : public Component {
public:
    void OnTriggerEnter(Collider*) override { throw std::runtime_error("no entry"); }
};

TEST_F(TriggerTest, ACallbackThatThrowsIsLoggedAndTheOtherComponentsStillHear) {
    LogCapture log;
    GameObject* zone = Zone({0, 0, 0});
    // Sits between the recorder that Zone adds and the second one below, so the throw happens
    // midway through the delivery of Enter.
    zone->AddComponent<ThrowsOnEnter>();
    zone->AddComponent<TriggerRecorder>();  // a second recorder, after the thrower
    Ball({0.3f, 0, 0}, 0);
    Steps(2);
    // Both recorders share this list. The two Enters before the two Stays show that the second
    // recorder heard its Enter in spite of the throw.
    EXPECT_EQ(g_events["zone"], (std::vector<std::string>{"Enter ball", "Enter ball", "Stay ball", "Stay ball"}));
    EXPECT_EQ(g_events["ball"], (std::vector<std::string>{"Enter zone", "Stay zone"}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ThrowsOnEnter on 'zone' threw in OnTriggerEnter: std::runtime_error: no entry"));
}

// Freezes its body while a "Player" is inside its trigger, the way a pick-up does.
class Freezer : public Component {
public:
    Collider* solid = nullptr;
    void OnTriggerEnter(Collider* other) override {
        if (other->CompareTag("Player")) Set(true);
    }
    void OnTriggerExit(Collider* other) override {
        if (other->CompareTag("Player")) Set(false);
    }

private:
    void Set(bool frozen) {
        solid->setEnabled(!frozen);
        // Looks on its own object, so a Freezer must sit beside the Rigidbody. Kinematic stops the
        // fall, and clearing it lets gravity act again.
        GetComponent<Rigidbody>()->isKinematic = frozen;
    }
};

TEST_F(TriggerTest, CallbacksMayChangeCollidersAndBodies) {
    Blocks(blockmesh::Floor(-5, 10, -5, 5));
    auto* pickup = GameObject::Create("pickup");
    pickup->transform()->setPosition({3, 3, 0});
    pickup->AddComponent<Rigidbody>();
    pickup->AddComponent<SphereCollider>([](SphereCollider& s) {
        s.isTrigger = true;
        s.radius = 0.6f;
    });
    auto* cube = GameObject::Create("cube");
    cube->transform()->SetParent(pickup->transform());
    // Set after parenting, so the cube is centred on the pick-up whatever offset the parenting
    // left.
    cube->transform()->setLocalPosition({0, 0, 0});
    auto* solid = cube->AddComponent<BoxCollider>([](BoxCollider& b) { b.size = {0.25f, 0.25f, 0.25f}; });
    pickup->AddComponent<Freezer>([&](Freezer& f) { f.solid = solid; });

    // The ball waits below, where the falling pick-up's trigger reaches it.
    GameObject* ball = Ball({3, 1.5f, 0}, 0);
    ball->tag = "Player";
    Steps(25);
    float frozenAt = pickup->transform()->position().y;
    EXPECT_GT(frozenAt, 1.5f) << "caught on its way down";
    EXPECT_FALSE(solid->enabled());
    Steps(20);
    EXPECT_FLOAT_EQ(pickup->transform()->position().y, frozenAt) << "kinematic while the ball is inside";

    // Destroying the ball still sends Exit to the pick-up, and the ball's tag must still be
    // readable then, or Freezer would never unfreeze.
    Destroy(ball);
    Steps(100);
    EXPECT_TRUE(solid->enabled());
    // Half of the cube's 0.25 height above a floor at y = 0. The larger trigger sphere doesn't
    // hold the body up.
    EXPECT_NEAR(pickup->transform()->position().y, 0.125f, 0.02f) << "fell again and rests on its solid cube";
}

}  // namespace
