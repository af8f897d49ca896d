// Routines: each wait, stopping from inside and outside, waiting on another routine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

// The log outlives the host, so tests can read it after destroying the host.
class Host : public Component {
public:
    // Not owned. The fixture points it at its own vector in the AddComponent callback, before a
    // test body runs.
    std::vector<std::string>* log = nullptr;
};

// Members are initialized in the order they are declared, so rt and log already exist when the
// initializer of host creates the object and stores the address of log. Keep host last.
class RoutineTest : public ::testing::Test {
protected:
    Runtime rt;
    std::vector<std::string> log;
    Host* host = GameObject::Create("host")->AddComponent<Host>([this](Host& h) { h.log = &log; });
    // The default step is a power of two, so frame times add up without rounding: two frames make
    // exactly 0.25 s, and the tests can name the frame in which a wait ends.
    void Frames(int n, float dt = 0.125f) {
        for (int i = 0; i < n; ++i) rt.Frame(dt);
    }
};

// The suspended routine keeps the reference, not a copy, so the vector must live as long as the
// routine. Entries after the first carry the frame count, which shows when each step was resumed.
Routine Steps(std::vector<std::string>& log) {
    log.push_back("first");
    co_await NextFrame();
    log.push_back("second@" + std::to_string(Time::frameCount));
    co_await NextFrame();
    log.push_back("third@" + std::to_string(Time::frameCount));
}

TEST_F(RoutineTest, StartingRunsTheFirstStepAtOnce) {
    auto h = host->StartRoutine(Steps(log));
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    EXPECT_FALSE(h.done());
    // Two waits take two frames. The last step then runs off the end of the routine, which is what
    // makes the handle done.
    Frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second@1", "third@2"}));
    EXPECT_TRUE(h.done());
}

Routine Seconds(std::vector<std::string>& log, float s) {
    co_await WaitForSeconds(s);
    log.push_back("game@" + std::to_string(Time::frameCount));
}
Routine RealSeconds(std::vector<std::string>& log, float s) {
    co_await WaitForSecondsRealtime(s);
    log.push_back("real@" + std::to_string(Time::frameCount));
}

// Both waits need 0.25 s, or two frames of 0.125. Real time gets there in frame 2 although the
// scale is 0. Game time stands still for frames 1 to 3 and needs frames 4 and 5, hence game@5.
TEST_F(RoutineTest, GameSecondsStopWithTimeScaleButRealSecondsGoOn) {
    host->StartRoutine(Seconds(log, 0.25f));
    host->StartRoutine(RealSeconds(log, 0.25f));
    Time::timeScale = 0;
    Frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"real@2"}));
    Time::timeScale = 1;
    Frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"real@2", "game@5"}));
}

Routine EndOfFrame(std::vector<std::string>& log) {
    co_await WaitForEndOfFrame();
    log.push_back("end");
}
class LateWriter : public Component {
public:
    std::vector<std::string>* log = nullptr;
    void LateUpdate() override { log->push_back("late"); }
};

TEST_F(RoutineTest, EndOfFrameResumesAfterLateUpdateOfTheSameFrame) {
    GameObject::Create("w")->AddComponent<LateWriter>([&](LateWriter& w) { w.log = &log; });
    rt.Frame(0.1f);  // starts the writer
    // The first frame has already logged a "late"; clearing leaves only the entries of the frame
    // under test.
    log.clear();
    struct Starter : Component {
        std::vector<std::string>* log = nullptr;
        bool once = false;
        void Update() override {
            // Update runs again in later frames, so the flag limits this to one routine. Starting
            // it in Update puts the wait ahead of the same frame's LateUpdate.
            if (once) return;
            once = true;
            StartRoutine(EndOfFrame(*log));
        }
    };
    GameObject::Create("s")->AddComponent<Starter>([&](Starter& s) { s.log = &log; });
    rt.Frame(0.1f);  // the starter's routine ends this frame, after the writer's late update
    EXPECT_EQ(log, (std::vector<std::string>{"late", "end"}));
}

Routine Fixed(std::vector<std::string>& log) {
    for (int i = 0; i < 3; ++i) {
        co_await WaitForFixedUpdate();
        log.push_back("fixed@" + std::to_string(Time::frameCount));
    }
}

// The frame count does not change between fixed steps of one frame, so the two steps in 0.04 s
// both log fixed@1. A wait begun during one step is resumed by the next step, not by the same one
// again.
TEST_F(RoutineTest, FixedStepWaitResumesOncePerStep) {
    host->StartRoutine(Fixed(log));
    rt.Frame(0.04f);  // two steps
    rt.Frame(0.02f);  // one more
    EXPECT_EQ(log, (std::vector<std::string>{"fixed@1", "fixed@1", "fixed@2"}));
}

// The conditions read the caller's bool each time they are checked, so it must outlive the
// routine.
Routine Until(std::vector<std::string>& log, bool& flag) {
    co_await WaitUntil([&] { return flag; });
    log.push_back("until");
    co_await WaitWhile([&] { return flag; });
    log.push_back("while");
}

TEST_F(RoutineTest, ConditionWaits) {
    bool flag = false;
    host->StartRoutine(Until(log, flag));
    Frames(3);
    EXPECT_TRUE(log.empty());
    // After "until" the flag is still true, so the second wait holds, and only the flip back to
    // false lets the routine go on.
    flag = true;
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"until"}));
    flag = false;
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"until", "while"}));
}

// The stop comes from the routine's own running step. Code after it still runs up to the next
// co_await, and there the routine ends instead of being resumed.
Routine StopsItself(Host* h) {
    h->log->push_back("a");
    co_await NextFrame();
    h->StopAllRoutines();
    h->log->push_back("step finishes");
    co_await NextFrame();
    h->log->push_back("never");
}

TEST_F(RoutineTest, StoppingFromInsideLetsTheStepFinish) {
    auto handle = host->StartRoutine(StopsItself(host));
    Frames(4);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "step finishes"}));
    EXPECT_TRUE(handle.done());
}

// Has no end of its own, so the number of ticks is one for the start plus one for each frame in
// which it was still resumed.
Routine Forever(std::vector<std::string>& log) {
    for (;;) {
        log.push_back("tick");
        co_await NextFrame();
    }
}

TEST_F(RoutineTest, StoppingFromOutside) {
    auto keep = host->StartRoutine(Forever(log));
    auto stop = host->StartRoutine(Forever(log));
    host->StopRoutine(stop);
    Frames(2);
    EXPECT_EQ(log.size(), 4u) << "two first steps, then two more of the one left";
    EXPECT_TRUE(stop.done());
    EXPECT_FALSE(keep.done());
}

Routine Inner(std::vector<std::string>& log) {
    log.push_back("inner start");
    co_await WaitForSeconds(0.3f);
    log.push_back("inner end");
}
// Awaiting a Routine directly runs its first step within the outer one's start, so both start
// lines are logged before any frame.
Routine Outer(std::vector<std::string>& log) {
    log.push_back("outer start");
    co_await Inner(log);
    log.push_back("outer end");
}
// Here the inner routine is started on the host in its own right, and the outer one waits on the
// handle it got back.
Routine OuterByHandle(Host* h) {
    auto inner = h->StartRoutine(Inner(*h->log));
    co_await inner;
    h->log->push_back("outer end");
}

// The inner wait is 0.3 s: two frames give 0.25 and are too few, the third gives 0.375 and ends
// it. The frames after that leave room for the outer routine to go on.
TEST_F(RoutineTest, AwaitingAnotherRoutineWaitsForItsEnd) {
    host->StartRoutine(Outer(log));
    EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner start"}));
    Frames(2);
    EXPECT_EQ(log.size(), 2u);
    Frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner start", "inner end", "outer end"}));

    log.clear();
    host->StartRoutine(OuterByHandle(host));
    Frames(6);
    EXPECT_EQ(log, (std::vector<std::string>{"inner start", "inner end", "outer end"}));
}

TEST_F(RoutineTest, RoutinesEndWithTheirComponent) {
    auto h = host->StartRoutine(Forever(log));
    // The host is gone after the first frame, so from here on only the handle and the log may be
    // read.
    Destroy(host);
    Frames(3);
    EXPECT_EQ(log.size(), 2u) << "destroyed at the end of frame 1, after that frame's tick";
    EXPECT_TRUE(h.done());
}

TEST_F(RoutineTest, DeactivatingTheObjectStopsItsRoutines) {
    auto h = host->StartRoutine(Forever(log));
    // Deactivation acts at once, unlike Destroy: the routine gets no further step, and only the
    // tick from its start is logged.
    host->gameObject()->SetActive(false);
    Frames(2);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_TRUE(h.done());
}

// Waits first, so the exception is raised inside rt.Frame and not inside StartRoutine. It must not
// leave Frame, or the test would fail before its checks.
Routine Throws(std::vector<std::string>& log) {
    co_await NextFrame();
    throw std::runtime_error("boom");
}

TEST_F(RoutineTest, AnExceptionEndsOnlyThatRoutine) {
    auto bad = host->StartRoutine(Throws(log));
    auto good = host->StartRoutine(Forever(log));
    Frames(2);
    EXPECT_TRUE(bad.done());
    EXPECT_FALSE(good.done());
}

// ---- delayed calls ---------------------------------------------------------------------

TEST_F(RoutineTest, DelayedCallsByNameWithCancel) {
    host->Invoke("StartGen", 0.25f, [&] { log.push_back("StartGen"); });
    host->Invoke("Other", 0.25f, [&] { log.push_back("Other"); });
    EXPECT_TRUE(host->IsInvoking("StartGen"));
    host->CancelInvoke("Other");
    EXPECT_FALSE(host->IsInvoking("Other"));
    // A delay of 0.25 s is not yet due after one frame of 0.125 and is due after the second.
    // IsInvoking without a name asks about any pending call, so it turns false once the single
    // call has run.
    Frames(1);
    EXPECT_TRUE(log.empty());
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"StartGen"}));
    EXPECT_FALSE(host->IsInvoking());
}

TEST_F(RoutineTest, RepeatingDelayedCallAndChaining) {
    int fps = 0;
    host->InvokeRepeating("UpdateFPS", 0.125f, 0.25f, [&] { ++fps; });
    host->Invoke("a", 0.125f, [&] {
        log.push_back("a");
        // Queued while another delayed call is running, so the pending calls must allow additions
        // during that time. It falls due 0.125 s after "a", at 0.25.
        host->Invoke("b", 0.125f, [&] { log.push_back("b"); });
    });
    Frames(5);  // t = 0.625: repeats at 0.125, 0.375, 0.625
    EXPECT_EQ(fps, 3);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

// The call would be due in frame 1, since 0.1 is less than 0.125. A routine of a destroyed
// component still gets its step in that frame, but a delayed call is expected not to run.
TEST_F(RoutineTest, DelayedCallsDieWithTheirComponent) {
    host->Invoke("x", 0.1f, [&] { log.push_back("x"); });
    Destroy(host);
    Frames(3);
    EXPECT_TRUE(log.empty());
}

}  // namespace
