#include "engine/physics/TriggerTracker.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Contain.h"
#include "engine/physics/ColliderEntry.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void TriggerTracker::Update(const std::vector<Overlap>& overlaps) {
    std::map<Key, Pair> next;
    for (const Overlap& o : overlaps) {
        Key key = std::minmax(o.a->id, o.b->id);
        next.try_emplace(key, Pair{o.a->collider, o.b->collider});
    }
    std::vector<Event> events;
    for (const auto& [key, pair] : next) events.push_back({current_.contains(key) ? Kind::Stay : Kind::Enter, key, pair});
    for (const auto& [key, pair] : current_)
        if (!next.contains(key)) events.push_back({Kind::Exit, key, pair});
    // The new set is in place before any callback runs, so callbacks may change it.
    current_ = std::move(next);
    Dispatch(events);
}

void TriggerTracker::Forget(uint64_t id) {
    std::vector<Event> events;
    for (auto it = current_.begin(); it != current_.end();) {
        if (it->first.first != id && it->first.second != id) {
            ++it;
            continue;
        }
        events.push_back({Kind::Exit, it->first, it->second});
        it = current_.erase(it);
    }
    Dispatch(events);
}

void TriggerTracker::Dispatch(const std::vector<Event>& events) {
    for (const Event& e : events) {
        Collider* a = e.pair.a.get();
        Collider* b = e.pair.b.get();
        if (!a || !b) continue;
        // An earlier callback may have ended the pair (by disabling one side): it has had its exit.
        if (e.kind != Kind::Exit && !current_.contains(e.key)) continue;
        Deliver(*a, *b, e.kind);
        Deliver(*b, *a, e.kind);
    }
}

void TriggerTracker::Deliver(Collider& self, Collider& other, Kind kind) {
    std::vector<GameObject*> receivers{self.gameObject()};
    // A body hears about the triggers of the colliders it carries.
    if (Rigidbody* body = self.attachedRigidbody(); body && body->gameObject() != self.gameObject())
        receivers.push_back(body->gameObject());
    for (GameObject* obj : receivers) {
        if (!Reachable(obj)) continue;  // asked to be destroyed: no more calls
        for (Component* c : obj->GetComponents<Component>()) {
            switch (kind) {
                case Kind::Enter: Contained(*c, "OnTriggerEnter", [&] { c->OnTriggerEnter(&other); }); break;
                case Kind::Stay: Contained(*c, "OnTriggerStay", [&] { c->OnTriggerStay(&other); }); break;
                case Kind::Exit: Contained(*c, "OnTriggerExit", [&] { c->OnTriggerExit(&other); }); break;
            }
        }
    }
}

}  // namespace engine
