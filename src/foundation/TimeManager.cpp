#include "foundation/TimeManager.h"

#include "engine/core/Time.h"
#include "foundation/EventCenter.h"

namespace FrameWork::Manager {

using Tools::EventCenter;

void TimeManager::StartCounting() {
    if (_isCounting) return;
    _tick = 0;
    _isCounting = true;
    EventCenter::Instance()->RegisterEvent(EventName, {});  // so that calls never fail
    StartRoutine(Counting());
}

void TimeManager::StopCounting() {
    StopAllRoutines();
    _tick = 0;
    _isCounting = false;
    EventCenter::Instance()->Clear(EventName);
}

engine::Routine TimeManager::Counting() {
    float accumulated = 0;
    co_await engine::NextFrame();
    EventCenter::Instance()->Call(EventName);
    while (_isCounting) {
        accumulated += engine::Time::deltaTime;
        // At most one tick a frame; a long frame's excess carries into the next ones.
        if (accumulated >= 1.0f) {
            accumulated -= 1.0f;
            ++_tick;
            EventCenter::Instance()->Call(EventName);
        }
        co_await engine::NextFrame();
    }
}

}  // namespace FrameWork::Manager
