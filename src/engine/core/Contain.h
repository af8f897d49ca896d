#pragma once
// Calls from the engine into game code contain what they throw: the exception is logged at
// error level with the component's type and its object's name, the rest of that one call is
// skipped, and the frame goes on. A throwing component must never end the program before the
// quit-time save.
#include <string>
#include <string_view>
#include <typeinfo>

namespace engine {

class Component;

// The demangled type of a component (or of any object), as log lines show it.
std::string TypeNameOf(const std::type_info& type);

// Logs the exception being handled; `who` names the caller, `call` the hook or callback.
void LogContained(std::string_view who, std::string_view call) noexcept;
// A null component is game code that belongs to none (a routine started without an owner).
void LogContained(const Component* c, std::string_view call) noexcept;

// Runs f(); false when it threw (logged).
template <class F>
bool Contained(const Component& c, std::string_view call, F&& f) noexcept {
    try {
        f();
        return true;
    } catch (...) {
        LogContained(&c, call);
        return false;
    }
}

template <class F>
bool Contained(std::string_view who, std::string_view call, F&& f) noexcept {
    try {
        f();
        return true;
    } catch (...) {
        LogContained(who, call);
        return false;
    }
}

}  // namespace engine
