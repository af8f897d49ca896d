#pragma once
// The framework's own exception types; each carries only a message.
#include <stdexcept>
#include <string>

namespace FrameWork::Exceptions {

class MultipleInitializeException : public std::runtime_error {
public:
    explicit MultipleInitializeException(const std::string& message) : std::runtime_error(message) {}
};

class CanNotCastException : public std::runtime_error {
public:
    explicit CanNotCastException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace FrameWork::Exceptions
