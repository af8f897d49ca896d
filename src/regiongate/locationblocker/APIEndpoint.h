#pragma once
// One provider the location blocker asks.
#include <string>

namespace locationblocker {

struct APIEndpoint {
    std::string name;         // key in the results; its lower case picks the answer layout
    std::string url;          // requested with GET
    std::string cityField;    // descriptive only
    std::string regionField;  // descriptive only
    bool requiresSSL = false; // descriptive only
    int priority = 0;         // lower is asked first
    float timeout = 8;        // seconds, truncated for the request
};

}  // namespace locationblocker
