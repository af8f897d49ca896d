/*
 * Turns the exception being handled into an error line naming its type, the caller and the call.
 * The component overload builds the caller's name and hands over to the text overload. Both are
 * noexcept, so failures while building the text are caught here too, with plainer output as the
 * fallback.
 */
#include "engine/core/Contain.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Debug.h"

namespace engine {
namespace {
std::string CurrentExceptionText() {
    try {
        // Rethrows the current exception to learn its type, so this must run inside a catch block;
        // with no exception in flight, it would end the program.
        throw;
    } catch (const std::exception& e) {
        return TypeNameOf(typeid(e)) + ": " + e.what();
    } catch (...) {
        return "an exception of unknown type";
    }
}
}  // namespace

std::string TypeNameOf(const std::type_info& type) {
    int status = 0;
    // The demangler allocates with malloc, hence std::free. If it fails, the mangled name is
    // returned.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : type.name();
}

void LogContained(std::string_view who, std::string_view call) noexcept {
    try {
        Debug::LogError(std::string(who) + " threw in " + std::string(call) + ": " + CurrentExceptionText());
    } catch (...) {
        std::fputs("[error] an exception was contained, and logging it failed\n", stderr);
    }
}

void LogContained(const Component* c, std::string_view call) noexcept {
    try {
        if (!c) return LogContained("Game code", call);
        const GameObject* obj = c->gameObject();
        LogContained(TypeNameOf(typeid(*c)) + " on '" + (obj ? obj->name : std::string("(no object)")) + "'", call);
    } catch (...) {
        LogContained("A component", call);
    }
}

}  // namespace engine
