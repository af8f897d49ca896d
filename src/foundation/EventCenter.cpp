/*
 * Keeps one callback list per name; names enter through RegisterEvent and are not erased, so a
 * cleared event can still be called.
 */
#include "foundation/EventCenter.h"

namespace FrameWork::Tools {

void EventCenter::RegisterEvent(const std::string& eventName, const Action& eventDelegate) {
    // Creates the entry even when the callback is empty, which lets Call accept the name.
    Events& events = _events[eventName];
    if (eventDelegate) events.Subscribe(eventDelegate);
}

void EventCenter::UnregisterEvent(const std::string& eventName, const Action& action) {
    auto it = _events.find(eventName);
    if (it != _events.end()) it->second.Unsubscribe(action);
}

void EventCenter::Clear(const std::string& eventName) {
    auto it = _events.find(eventName);
    if (it != _events.end()) it->second.Clear();
}

void EventCenter::Call(const std::string& eventName, bool check) {
    auto it = _events.find(eventName);
    if (it == _events.end()) {
        if (check) throw Exceptions::CanNotCastException("event " + eventName + " has not been registered!");
        return;
    }
    // Invoke walks a snapshot, so a handler may register or unregister while it runs.
    it->second.Invoke();
}

}  // namespace FrameWork::Tools
