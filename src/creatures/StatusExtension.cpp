/*
 * Answers questions about a status by asking it for a successor, which is built and dropped at
 * once, and by demangling its runtime type name.
 */
#include "creatures/StatusExtension.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "creatures/IStatus.h"

bool StatusExtension::CanTransfer(const IStatus& status) { return status.NextStatus() != nullptr; }

std::string StatusExtension::GetStatusName(const IStatus& status) {
    const char* mangled = typeid(status).name();
    int result = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &result), std::free);
    return result == 0 && name ? name.get() : mangled;
}
