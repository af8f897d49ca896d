#pragma once
// One geolocation provider: its address, reader, weight, retry rule and run counters.
#include <string>
#include <vector>

#include "engine/json/JsonFields.h"
#include "regiongate/common/GeoTime.h"
#include "regiongate/precise/RequestHeader.h"

namespace precise {

using regiongate::DateTime;

struct APIProvider {
    std::string name;
    std::string urlTemplate;  // with optional "{IP}" and key placeholders
    std::string requestMethod = "GET";
    bool requiresAPIKey = false;
    std::string apiKey;
    std::string apiKeyPlaceholder = "{API_KEY}";
    bool isActive = true;
    int priority = 1;
    float weight = 1;
    int timeoutSeconds = 10;
    int maxRetries = 3;
    float retryDelay = 1;
    std::string responseParser;
    std::vector<RequestHeader> customHeaders;
    bool useProxy = false;
    std::string proxyURL;
    DateTime lastUsed = DateTime::min();
    int successCount = 0;
    int failureCount = 0;
    float averageResponseTime = 0;
    // The key is left out of the JSON form so that it can never be written to a store.
    BW_JSON_FIELDS(name, urlTemplate, requestMethod, requiresAPIKey, apiKeyPlaceholder, isActive, priority, weight,
                   timeoutSeconds, maxRetries, retryDelay, responseParser, customHeaders, useProxy, proxyURL, lastUsed,
                   successCount, failureCount, averageResponseTime)
};

}  // namespace precise
