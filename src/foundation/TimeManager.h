#pragma once
// Counts whole seconds of game time and publishes each on the event bus as "TimerTick".
#include "foundation/Attributes.h"
#include "foundation/MonoSingletonBase.h"

namespace FrameWork::Manager {

class TimeManager : public Tools::MonoSingletonBase<TimeManager>, public Attributes::LazyInitializeAttribute {
public:
    static constexpr const char* EventName = "TimerTick";

    void StartCounting();
    void StopCounting();
    int GetTime() const { return _tick; }

private:
    engine::Routine Counting();
    bool _isCounting = false;
    int _tick = 0;
};

}  // namespace FrameWork::Manager
