#pragma once
// The precise validator's providers and their requests: the default list, which of them
// are asked, and the address and headers of one request.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/http/Http.h"
#include "regiongate/precise/APIProvider.h"
#include "regiongate/precise/GeoValidationLog.h"

namespace precise {

// The five default providers, in order, at the service addresses now configured.
std::vector<APIProvider> GetDefaultAPIProviders();

// Positions in `providers` of those to ask, by ascending priority: active ones, without
// those that need a key and have none (each logged as a warning).
std::vector<size_t> GetActiveAPIProviders(const std::vector<APIProvider>& providers, const LogSink& log);

// The request address: the template with the address and key filled in (both
// percent-encoded, so neither can change the address's shape) and a "_t=" parameter
// that differs on every request.
std::string BuildAPIURL(const APIProvider& provider, std::string_view ip, int64_t ticks);

// The request: the provider's method, time-out and custom headers, then the fixed
// "Accept" and "User-Agent".
engine::HttpRequest CreateWebRequest(const APIProvider& provider, const std::string& url);

// The text with the provider's key (plain and percent-encoded) replaced by "***", for
// anything that is logged or kept.
std::string MaskApiKey(std::string_view text, const APIProvider& provider);

}  // namespace precise
