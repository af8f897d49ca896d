/*
 * Host callbacks wait in one shared queue until `DeliverMessages` offers each to the receivers on
 * the object it names, in the order they were sent.
 */
#include "engine/platform/Host.h"

#include "engine/core/Component.h"
#include "engine/core/Contain.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Debug.h"

namespace engine {

void Host::SendMessage(const std::string& objectName, const std::string& method, const std::string& argument) {
    queue_.push_back({objectName, method, argument});
}

void Host::DeliverMessages() {
    std::deque<HostMessage> batch;
    // Emptying the queue first lets a receiver send messages while the loop runs: they wait for
    // the next call instead of disturbing the iteration.
    batch.swap(queue_);
    for (const auto& m : batch) {
        GameObject* target = GameObject::Find(m.objectName);
        bool handled = false;
        if (target)
            for (auto* r : target->GetComponents<HostMessageReceiver>()) {
                try {
                    // The call stands left of `||` so that later receivers are still asked after
                    // one has handled the message.
                    handled = r->OnHostMessage(m.method, m.argument) || handled;
                } catch (...) {
                    handled = true;  // it was for this receiver; the log says what went wrong
                    LogContained(dynamic_cast<const Component*>(r), "OnHostMessage " + m.method);
                }
            }
        if (!handled) Debug::LogWarning("Host message " + m.method + " found no receiver on '" + m.objectName + "'");
    }
}

}  // namespace engine
