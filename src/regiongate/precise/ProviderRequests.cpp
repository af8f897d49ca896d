/*
 * Turns a list of provider settings into web requests. GetActiveAPIProviders picks positions from
 * the list, BuildAPIURL fills one provider's template for one address, and CreateWebRequest wraps
 * the finished address with that provider's method, time-out and headers. The functions share no
 * state: the provider passed in carries what they need, and MaskApiKey must be given the same
 * provider whose key went into the text.
 */
#include "regiongate/precise/ProviderRequests.h"

#include <fmt/format.h>

#include <algorithm>

#include "regiongate/common/GeoServices.h"
#include "regiongate/common/TextRules.h"

namespace precise {
namespace {
using regiongate::GeoServices;
using regiongate::text::ReplaceAll;

// Name and address both come from GeoServices under the same serviceKey. Fields not set here keep
// the APIProvider defaults, so a caller adds headers or the key requirement afterwards.
APIProvider Provider(std::string_view serviceKey, int priority, float weight, int timeoutSeconds, int maxRetries,
                     std::string responseParser, std::string_view pathAndQuery) {
    APIProvider p;
    p.name = GeoServices::DisplayName(serviceKey);
    p.urlTemplate = GeoServices::Url(serviceKey, pathAndQuery);
    p.priority = priority;
    p.weight = weight;
    p.timeoutSeconds = timeoutSeconds;
    p.maxRetries = maxRetries;
    p.responseParser = std::move(responseParser);
    return p;
}

// Unreserved characters and ":" (IPv6) stay; everything else becomes %XX.
std::string PercentEncode(std::string_view text) {
    // Works byte by byte, so a character of several UTF-8 bytes gives several escapes: "/" becomes
    // %2F and "é" becomes %C3%A9.
    std::string out;
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        bool keep = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || c == '-' ||
                    c == '.' || c == '_' || c == '~' || c == ':';
        out += keep ? std::string(1, c) : fmt::format("%{:02X}", u);
    }
    return out;
}

const char* QuerySeparator(const std::string& url) { return url.find('?') != std::string::npos ? "&" : "?"; }
}  // namespace

std::vector<APIProvider> GetDefaultAPIProviders() {
    std::vector<APIProvider> providers;
    providers.push_back(Provider("ip-api", 1, 0.9f, 8, 2, "IP_API",
                                 "/json/?fields=status,message,country,countryCode,region,regionName,city,district,"
                                 "zip,lat,lon,timezone,isp,org,as,query&lang=zh-CN"));
    providers.push_back(Provider("ipapi", 2, 0.8f, 10, 2, "IPAPI_CO", "/json/"));
    providers.back().customHeaders.push_back({"User-Agent", "CompatGeoValidator/1.0"});
    providers.push_back(Provider("ipinfo", 3, 0.7f, 10, 2, "IPINFO", "/json"));
    providers.push_back(Provider("freeipapi", 4, 0.6f, 8, 2, "FREE_IP_API", "/api/json"));
    // Until an apiKey is set on it, GetActiveAPIProviders leaves this provider out.
    providers.push_back(Provider("ipgeolocation", 5, 0.95f, 10, 3, "IPGEOLOCATION", "/ipgeo?apiKey={API_KEY}"));
    providers.back().requiresAPIKey = true;
    return providers;
}

std::vector<size_t> GetActiveAPIProviders(const std::vector<APIProvider>& providers, const LogSink& log) {
    // Positions index the caller's vector, so they hold only while its order and size stay the
    // same.
    std::vector<size_t> active;
    for (size_t i = 0; i < providers.size(); ++i) {
        const APIProvider& p = providers[i];
        if (!p.isActive) continue;
        if (p.requiresAPIKey && p.apiKey.empty()) {
            log("API " + p.name + " 需要API密钥但未提供", LogType::Warning);
            continue;
        }
        active.push_back(i);
    }
    // Stable, so providers of equal priority keep their list order: priorities 2, 1, 2 give
    // positions 1, 0, 2.
    std::stable_sort(active.begin(), active.end(),
                     [&](size_t a, size_t b) { return providers[a].priority < providers[b].priority; });
    return active;
}

std::string BuildAPIURL(const APIProvider& provider, std::string_view ip, int64_t ticks) {
    std::string url = provider.urlTemplate;
    const std::string encodedIp = PercentEncode(ip);
    // A template without {IP} gets an "ip=" parameter, unless it already contains "ip=" or
    // "/json"; such a template goes out without the address being added.
    if (url.find("{IP}") != std::string::npos) {
        url = ReplaceAll(url, "{IP}", encodedIp);
    } else if (url.find("ip=") == std::string::npos && url.find("/json") == std::string::npos) {
        url += QuerySeparator(url);
        url += "ip=" + encodedIp;
    }
    if (provider.requiresAPIKey && !provider.apiKey.empty())
        url = ReplaceAll(url, provider.apiKeyPlaceholder, PercentEncode(provider.apiKey));
    // The separator is worked out afresh because the step above may have added the first "?". With
    // ticks 5, a template ending in "/json/" and holding no "?" ends in "/json/?_t=5", while one
    // that already has a query gets "&_t=5".
    url += QuerySeparator(url);
    url += "_t=" + std::to_string(ticks);
    return url;
}

engine::HttpRequest CreateWebRequest(const APIProvider& provider, const std::string& url) {
    engine::HttpRequest request = engine::HttpRequest::Get(url);
    request.method = provider.requestMethod;
    request.timeoutSeconds = provider.timeoutSeconds;
    for (const auto& header : provider.customHeaders) request.SetHeader(header.key, header.value);
    request.SetHeader("Accept", "application/json");
    request.SetHeader("User-Agent", "Compat2019-GeoValidator/1.0");
    return request;
}

std::string MaskApiKey(std::string_view text, const APIProvider& provider) {
    // With no key there is nothing to hide, and an empty search text must not reach ReplaceAll.
    if (provider.apiKey.empty()) return std::string(text);
    // Both forms are needed: a key "a/b" stands in the request address as "a%2Fb", but may appear
    // unencoded in other text.
    return ReplaceAll(ReplaceAll(text, provider.apiKey, "***"), PercentEncode(provider.apiKey), "***");
}

}  // namespace precise
