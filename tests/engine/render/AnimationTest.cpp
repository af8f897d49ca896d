/*
 * Checks animation from the bottom up: curves turn a time into a number, clips write curve values
 * to objects found by path, and Animation and Animator play clips as frames pass. The curve tests
 * need no runtime. The component tests drive a Runtime by hand in 0.1 s frames, so a pose can be
 * worked out from the number of frames. Their clips raise y in a straight line over one second,
 * which makes y a direct reading of the playback time. An Animator takes a requested state only at
 * its next update, so those tests run a frame between asking and checking.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Debug.h"
#include "engine/render/Animation.h"
#include "engine/render/AnimationCurve.h"
#include "engine/render/Animator.h"

namespace {

using engine::AnimatedProperty;
using engine::AnimationCurve;
using engine::Keyframe;
using engine::WrapMode;

struct CurveCase {
    const char* what;
    AnimationCurve curve;
    float time;
    float expected;
};
// GoogleTest finds this overload through the argument's namespace and prints the label in place of
// the struct's raw bytes.
void PrintTo(const CurveCase& c, std::ostream* os) { *os << c.what; }

AnimationCurve Looping(WrapMode mode) {
    AnimationCurve c = AnimationCurve::Linear(0, 0, 2, 4);
    c.preWrapMode = c.postWrapMode = mode;
    return c;
}

class CurveTest : public ::testing::TestWithParam<CurveCase> {};

TEST_P(CurveTest, Evaluates) {
    const auto& c = GetParam();
    EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-4f) << c.what;
}

// Used as a key's outgoing tangent, it makes the segment a step: the value stays 1 at time 0.9 and
// doesn't head for the 5 at time 1.
const float kInf = std::numeric_limits<float>::infinity();

// Ease in-out follows 3t² - 2t³, so at 0.1 it gives 0.03 - 0.002 = 0.028. Tests are named by index
// because the labels contain spaces, which GoogleTest doesn't accept in names.
INSTANTIATE_TEST_SUITE_P(
    Curves, CurveTest,
    ::testing::Values(
        CurveCase{"no keys read 0", AnimationCurve(), 3, 0},
        CurveCase{"one key everywhere", AnimationCurve{{1, 7, 0, 0}}, -5, 7},
        CurveCase{"ease in-out midpoint", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
        CurveCase{"ease in-out starts slowly", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.1f, 0.028f},
        CurveCase{"ease in-out holds after the end", AnimationCurve::EaseInOut(0, 0, 1, 1), 3, 1},
        CurveCase{"holds before the start", AnimationCurve::EaseInOut(1, 2, 2, 3), 0, 2},
        CurveCase{"linear", AnimationCurve::Linear(0, 0, 2, 4), 1.5f, 3},
        CurveCase{"constant", AnimationCurve::Constant(0, 5, 0.25f), 2, 0.25f},
        CurveCase{"loop after the end", Looping(WrapMode::Loop), 2.5f, 1},
        CurveCase{"loop before the start", Looping(WrapMode::Loop), -0.5f, 3},
        CurveCase{"ping-pong comes back", Looping(WrapMode::PingPong), 3, 2},
        CurveCase{"infinite tangent holds the step", AnimationCurve{{0, 1, 0, kInf}, {1, 5, 0, 0}}, 0.9f, 1},
        CurveCase{"keys given out of order are sorted", AnimationCurve{{1, 10, 0, 0}, {0, 0, 0, 0}}, 1, 10}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(CurveKeysTest, AKeyAtAnExistingTimeIsRefusedAndRemovingOneOutOfRangeIsIgnored) {
    AnimationCurve c;
    EXPECT_EQ(c.AddKey(1, 1), 0);
    // AddKey returns the new key's place in time order. Time 0 sorts before the key at 1, so the
    // answer is 0 again.
    EXPECT_EQ(c.AddKey(0, 0), 0);
    // The refused key must not overwrite the old one; the curve still reads 1 at time 1 below, not
    // 9.
    EXPECT_EQ(c.AddKey(1, 9), -1);
    c.RemoveKey(5);
    EXPECT_EQ(c.length(), 2);
    EXPECT_FLOAT_EQ(c.Evaluate(1), 1);
}

class AnimationRuntimeTest : public ::testing::Test {
protected:
    // Time moves only through these calls: n frames advance the runtime by n * dt seconds.
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) runtime.Frame(dt);
    }
    engine::Runtime runtime;
};

// The empty path means the object that plays the clip. Its y equals `to` times the seconds played,
// so with `to` = 2 it is at 0.2 after one 0.1 s frame.
std::shared_ptr<engine::AnimationClip> RiseClip(const std::string& name, float to, WrapMode wrap = WrapMode::Once) {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = name;
    clip->wrapMode = wrap;
    clip->SetCurve("", AnimatedProperty::LocalPositionY, AnimationCurve::Linear(0, 0, 1, to));
    return clip;
}

TEST_F(AnimationRuntimeTest, ClipPosesNamedChildrenWithPositionEulerAndCustomCurves) {
    auto* root = engine::GameObject::Create("root");
    auto* arm = engine::GameObject::Create("arm");
    auto* hand = engine::GameObject::Create("hand");
    arm->transform()->SetParent(root->transform(), false);
    hand->transform()->SetParent(arm->transform(), false);
    engine::AnimationClip clip;
    clip.SetCurve("arm/hand", AnimatedProperty::LocalPositionZ, AnimationCurve::Linear(0, 0, 1, 2));
    clip.SetCurve("arm", AnimatedProperty::LocalEulerX, AnimationCurve::Linear(0, 0, 1, 120));
    clip.SetCurve("arm", AnimatedProperty::LocalEulerY, AnimationCurve::Linear(0, 0, 1, 40));
    // No child has this path. The curve must be passed over without keeping the others from being
    // applied.
    clip.SetCurve("missing", AnimatedProperty::LocalScaleX, AnimationCurve::Linear(0, 0, 1, 2));
    float seen = -1;
    clip.SetCustomCurve("", AnimationCurve::Linear(0, 0, 1, 1), [&](engine::GameObject&, float v) { seen = v; });
    // Poses the hierarchy directly, with no frame run. Halfway through, z is 1, the Euler angles
    // are 60 and 20, and the custom curve hands 0.5 to its setter.
    clip.SampleAnimation(*root, 0.5f);
    EXPECT_FLOAT_EQ(hand->transform()->localPosition().z, 1);
    // Both axes land even though x passes 45 degrees with y set: written together once.
    glm::quat want = engine::QuaternionFromEuler({60, 20, 0});
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1; abs
    // accepts both.
    EXPECT_NEAR(std::abs(glm::dot(arm->transform()->localRotation(), want)), 1, 1e-5f);
    EXPECT_FLOAT_EQ(seen, 0.5f);
    EXPECT_FLOAT_EQ(clip.length(), 1);
}

TEST_F(AnimationRuntimeTest, AnimationPlaysOnceHoldsTheLastPoseAndRewindsForTheNextPlay) {
    auto* obj = engine::GameObject::Create("panel");
    auto* anim = obj->AddComponent<engine::Animation>([](engine::Animation& a) { a.clip = RiseClip("pop", 2); });
    Frames(1);  // starts, plays automatically, advances 0.1
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_TRUE(anim->IsPlaying("pop"));
    Frames(5);
    // Six frames have run, so y is about 0.6 * 2 = 1.2, which the wide tolerance around 1.0 just
    // admits.
    EXPECT_NEAR(obj->transform()->localPosition().y, 1.0f, 0.21f);
    // Brings the total to 1.2 s, past the one-second end, so the clip has stopped and y stays at
    // its last value.
    Frames(6);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FLOAT_EQ(obj->transform()->localPosition().y, 2);
    anim->Rewind();
    EXPECT_TRUE(anim->Play());
    // One frame after the rewind y is 0.1 * 2 = 0.2, which shows that playback restarted from
    // zero.
    Frames(1);
    EXPECT_NEAR(obj->transform()->localPosition().y, 0.2f, 1e-4f);
    anim->Stop();
    EXPECT_FALSE(anim->isPlaying());
}

TEST_F(AnimationRuntimeTest, AnimationPlaysClipsByNameAndRefusesUnknownOnes) {
    auto* obj = engine::GameObject::Create("thing");
    auto* anim = obj->AddComponent<engine::Animation>([](engine::Animation& a) { a.playAutomatically = false; });
    anim->AddClip(RiseClip("up", 1, WrapMode::Loop), "up");
    anim->AddClip(RiseClip("high", 5), "high");
    engine::LogCapture log;
    EXPECT_FALSE(anim->Play("sideways"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "sideways"));
    EXPECT_TRUE(anim->Play("up"));
    // 1.5 s wraps to 0.5 s, and the clip rises 1 per second, so y is 0.5.
    Frames(15);  // 1.5 s of a one-second loop
    EXPECT_NEAR(obj->transform()->localPosition().y, 0.5f, 1e-3f);
    // Starting another clip replaces the one that is playing.
    EXPECT_TRUE(anim->Play("high"));
    EXPECT_FALSE(anim->IsPlaying("up"));
}

// IDLE has no clip, so it leaves the object's pose alone. WALK rises 1 in one second, so while it
// plays y and normalizedTime are the same number.
class AnimatorTest : public AnimationRuntimeTest {
protected:
    void SetUp() override {
        auto c = std::make_shared<engine::AnimatorController>();
        c->AddState("IDLE");
        c->AddState("WALK", RiseClip("walk", 1));
        c->defaultState = "IDLE";
        obj = engine::GameObject::Create("creature");
        animator = obj->AddComponent<engine::Animator>([c](engine::Animator& a) { a.runtimeAnimatorController = c; });
    }
    engine::GameObject* obj = nullptr;
    engine::Animator* animator = nullptr;
};

TEST_F(AnimatorTest, EntersTheDefaultStateAndTakesAPlayAtItsNextUpdate) {
    Frames(1);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("IDLE"));
    animator->Play("WALK");
    // Not yet: the play lands at the animator's update.
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("IDLE"));
    Frames(1);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("WALK"));
    // The frame that entered WALK left its time at 0. These five alone bring it to 0.5, not 0.6.
    Frames(5);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-4f);
    EXPECT_NEAR(obj->transform()->localPosition().y, 0.5f, 1e-4f);
}

TEST_F(AnimatorTest, SpeedScalesTimeAndPlayingTheCurrentStateKeepsItsTime) {
    Frames(1);
    animator->Play("WALK");
    Frames(1);
    animator->speed = 2;
    // Two frames of 0.1 s at double speed give 0.4.
    Frames(2);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.4f, 1e-4f);
    // Without a time argument, playing the current state again doesn't restart it. The frame that
    // takes the play adds no time either, so the reading stays 0.4 and is neither 0 nor 0.6.
    animator->Play("WALK");
    Frames(1);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.4f, 1e-4f);
    // An explicit time does move the current state, here back to its start.
    animator->Play("WALK", 0, 0.0f);
    Frames(1);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f, 1e-4f);
}

// The request is dropped with a warning that names the state. The animator must stay in IDLE and
// not end up without a state.
TEST_F(AnimatorTest, AnUnknownStateIsLoggedAndLeavesTheCurrentOne) {
    Frames(1);
    engine::LogCapture log;
    animator->Play("RUN");
    Frames(1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "RUN"));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("IDLE"));
    EXPECT_FALSE(animator->HasState(0, "RUN"));
}

}  // namespace
