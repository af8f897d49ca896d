/*
 * Turns a type into readable text through the C++ ABI demangler, falling back to the raw typeid
 * name on failure.
 */
#pragma once
// Names of types as messages show them: "FrameWork::Tools::EventCenter" and "EventCenter".
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

namespace FrameWork::Tools {

template <class T>
std::string FullTypeName() {
    int status = 0;
    // The demangler allocates its result with malloc, so the pointer must be released with free,
    // not delete.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? demangled.get() : typeid(T).name();
}

template <class T>
std::string TypeName() {
    std::string full = FullTypeName<T>();
    auto colon = full.rfind("::");
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

}  // namespace FrameWork::Tools
