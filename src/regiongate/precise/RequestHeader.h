#pragma once
// An extra header a provider's requests carry.
#include <string>

#include "engine/json/JsonFields.h"

namespace precise {

struct RequestHeader {
    std::string key;
    std::string value;
    BW_JSON_FIELDS(key, value)
};

}  // namespace precise
