// The event bus and the repeating timer that publishes on it.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "foundation/EventCenter.h"
#include "foundation/TimeManager.h"

using namespace FrameWork;
using namespace FrameWork::Tools;

namespace {

// The bus is one shared instance, so each test uses event names of its own and never runs a
// handler left behind by another.
TEST(EventCenterTest, CallRunsHandlersInOrderAndKeepsThem) {
    auto* bus = EventCenter::Instance();
    std::string order;
    Action a = [&] { order += "a"; };
    Action b = [&] { order += "b"; };
    bus->RegisterEvent("ordered", a);
    bus->RegisterEvent("ordered", b);
    bus->RegisterEvent("ordered", a);
    bus->Call("ordered");
    bus->Call("ordered");
    // Registering a twice makes two entries, so one Call adds "aba" and two calls add "abaaba".
    EXPECT_EQ(order, "abaaba");
    bus->UnregisterEvent("ordered", a);  // the last occurrence goes
    order.clear();
    bus->Call("ordered");
    // Had the first a gone instead, this would read "ba".
    EXPECT_EQ(order, "ab");
}

TEST(EventCenterTest, UnknownAndClearedNames) {
    auto* bus = EventCenter::Instance();
    try {
        bus->Call("never registered");
        FAIL();
    } catch (const Exceptions::CanNotCastException& e) {
        EXPECT_STREQ(e.what(), "event never registered has not been registered!");
    }
    // The false argument turns the exception for an unknown name off.
    EXPECT_NO_THROW(bus->Call("never registered", false));
    int runs = 0;
    bus->RegisterEvent("cleared", [&] { ++runs; });
    bus->Clear("cleared");
    // Clear removes the handlers but the name stays known, so Call does not throw here even
    // without the false argument.
    EXPECT_NO_THROW(bus->Call("cleared"));
    EXPECT_EQ(runs, 0);
    bus->UnregisterEvent("nothing here", Action([] {}));
}

TEST(EventCenterTest, AThrowingHandlerStopsTheRest) {
    auto* bus = EventCenter::Instance();
    bool second = false;
    bus->RegisterEvent("throws", [] { throw std::runtime_error("handler"); });
    bus->RegisterEvent("throws", [&] { second = true; });
    EXPECT_THROW(bus->Call("throws"), std::runtime_error);
    // The second handler was registered after the throwing one, so it stays unrun because the
    // exception leaves Call at once.
    EXPECT_FALSE(second);
}

TEST(EventCenterTest, TimerTicksOnceAtFirstFrameThenEverySecond) {
    engine::Runtime rt;
    auto* timer = Manager::TimeManager::Instance();
    int ticks = 0;
    Action onTick = [&] { ++ticks; };
    timer->StartCounting();
    EventCenter::Instance()->RegisterEvent(Manager::TimeManager::EventName, onTick);
    timer->StartCounting();  // a second start neither restarts nor resets
    for (int i = 0; i < 10; ++i) rt.Frame(0.25f);  // 2.5 s
    // Ticks fall at the first frame, at 1 s and at 2 s, which makes 3, while GetTime counts the
    // whole seconds passed, 2.
    EXPECT_EQ(ticks, 3) << "one at the first frame, then one per second";
    EXPECT_EQ(timer->GetTime(), 2);

    rt.Frame(3.0f);  // a long frame (clamped to a third of a second of game time)
    timer->StopCounting();
    EXPECT_EQ(timer->GetTime(), 0);
    timer->StartCounting();
    // Zeroed after the restart, so a tick seen below could come from the second run alone.
    ticks = 0;
    for (int i = 0; i < 8; ++i) rt.Frame(0.25f);
    EXPECT_EQ(ticks, 0) << "stopping cleared the earlier subscribers";
    EXPECT_EQ(timer->GetTime(), 2);
}

}  // namespace
