#pragma once
// A string-keyed hub of argument-less events; the repeating timer publishes "TimerTick" here.
#include <map>
#include <string>

#include "foundation/Attributes.h"
#include "foundation/Events.h"
#include "foundation/SingletonBase.h"

namespace FrameWork::Tools {

class EventCenter : public SingletonBase<EventCenter>, public Attributes::LazyInitializeAttribute {
public:
    // An empty callback only makes the name known.
    void RegisterEvent(const std::string& eventName, const Action& eventDelegate);
    void UnregisterEvent(const std::string& eventName, const Action& action);
    // Empties the name's handlers; the name stays known.
    void Clear(const std::string& eventName);
    // Throws CanNotCastException for an unknown name when check is true.
    void Call(const std::string& eventName, bool check = true);

private:
    std::map<std::string, Events> _events;
};

}  // namespace FrameWork::Tools
