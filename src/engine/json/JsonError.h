#pragma once
// The one exception both serialisers throw: text that does not parse or has the wrong shape.
#include <stdexcept>
#include <string>

namespace engine::json {

class JsonError : public std::runtime_error {
public:
    explicit JsonError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace engine::json
