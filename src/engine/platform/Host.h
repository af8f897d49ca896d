#pragma once
// The host: the phone side of the application, reached by method name with int or string
// arguments. It calls back by object and method name; those messages are queued and
// delivered at the start of the next frame. On desktop there is no host.
#include <deque>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Runtime.h"

namespace engine {

using HostArg = std::variant<int, std::string>;
using HostValue = std::variant<std::monostate, int, bool, std::string>;

class HostActivity {
public:
    virtual ~HostActivity() = default;
    virtual HostValue Call(const std::string& method, const std::vector<HostArg>& args) = 0;
};

// Implemented by components that take the host's callbacks.
class HostMessageReceiver {
public:
    virtual ~HostMessageReceiver() = default;
    // True when the method name was one of this receiver's.
    virtual bool OnHostMessage(const std::string& method, const std::string& argument) = 0;
};

struct HostMessage {
    std::string objectName;
    std::string method;
    std::string argument;
};

class Host {
public:
    // The current activity, or nullptr when there is none (desktop, tests without a fake).
    static HostActivity* activity() { return activity_.get(); }
    static void Install(std::shared_ptr<HostActivity> a) { activity_ = std::move(a); }
    // Queues a callback from the host (thread-safe enough for one producer on the main thread).
    static void SendMessage(const std::string& objectName, const std::string& method, const std::string& argument = "");
    // Delivers the queued callbacks to the receivers on active objects of that name.
    static void DeliverMessages();
    static size_t pendingMessages() { return queue_.size(); }

private:
    static inline std::shared_ptr<HostActivity> activity_;
    static inline std::deque<HostMessage> queue_;
};

// Delivers host callbacks at the start of each frame.
class HostSystem : public EngineSystem {
public:
    void BeginFrame() override { Host::DeliverMessages(); }
};

}  // namespace engine
