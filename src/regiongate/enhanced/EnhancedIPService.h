#pragma once
// The enhanced IP service: looks the device up with its providers one after another (with
// retries), reads the answer with regular expressions, hides or replaces a blocked city by
// the chosen strategy, stores the last location and hands the record to OnLocationReceived
// (or the failure text to OnLocationFailed). It starts only when GetLocation is called.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/platform/Debug.h"
#include "regiongate/common/CityRules.h"
#include "regiongate/enhanced/APIProvider.h"
#include "regiongate/enhanced/BlockingStrategy.h"
#include "regiongate/enhanced/LocationData.h"

namespace enhanced {

class EnhancedIPService : public engine::Component {
public:
    using APIProvider = enhanced::APIProvider;
    using BlockingStrategy = enhanced::BlockingStrategy;
    using LocationData = enhanced::LocationData;

    std::vector<APIProvider> apiProviders = DefaultProviders();
    bool enableCityBlocking = true;
    std::vector<std::string> blockedCities = regiongate::DefaultBlockedCities();
    BlockingStrategy blockingStrategy = BlockingStrategy::HideCity;
    std::string replacementText = "其他城市";
    bool fuzzyMatching = true;
    bool debugMode = true;
    int maxRetries = 3;
    float timeout = 10;  // seconds; whole seconds are used
    std::function<void(const LocationData&)> OnLocationReceived;
    std::function<void(const std::string&)> OnLocationFailed;
    std::map<std::string, std::string> locationCache;  // fields of the current answer
    bool isBlockedCity = false;

    // The IP-API service over plain HTTP and the ipapi service over HTTPS, both active.
    static std::vector<APIProvider> DefaultProviders();
    static std::string IPAPIComName();
    static std::string IPAPICoName();

    // Starts one lookup; calls are not guarded against overlapping.
    void GetLocation();
    // The last stored location, or absent before the first successful lookup.
    std::optional<LocationData> GetLastLocation() const;
    void AddBlockedCity(const std::string& cityName);
    void RemoveBlockedCity(const std::string& cityName);
    void ClearAllBlockedCities();
    bool IsCityInBlockedList(const std::string& cityName) const;

    // The provider whose answer the last successful lookup used; empty before one.
    const std::string& answeredBy() const { return answeredBy_; }

    // The name without one administrative suffix (市, 县, 区, 自治州, 特别行政区).
    static std::string RemoveCitySuffix(const std::string& cityName);

private:
    engine::Routine LookupRoutine();
    engine::Routine FetchFromAPI(APIProvider provider);
    void OnLookupSucceeded(const std::string& providerName);
    void ParseResponseByProvider(const std::string& providerName, const std::string& json);
    void ParseIPAPICom(const std::string& json);
    void ParseIPAPICo(const std::string& json);
    void ParseGenericIP(const std::string& json);
    void ProcessBlocking();
    std::optional<std::string> DisplayCityFor(const std::optional<std::string>& region) const;
    LocationData CreateLocationData() const;
    std::string GenerateDisplayText(const LocationData& data) const;
    std::optional<std::string> GetCacheValue(const std::string& key) const;
    bool IsCityBlocked(const std::string& cityName) const;
    void SaveLocationToPrefs(const LocationData& data);
    void LogLocationData(const LocationData& data) const;
    // Every provider key in the text replaced by "***".
    std::string Masked(const std::string& text) const;
    // To the debug log when debugMode is on, keys masked.
    void Write(engine::LogLevel level, const std::string& message) const;
    void DebugLog(const std::string& message) const;

    std::string answeredBy_;
};

}  // namespace enhanced
