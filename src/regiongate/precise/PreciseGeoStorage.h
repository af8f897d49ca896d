#pragma once
// The precise validator's four stored records, each a JSON text in the settings store.
// Loads give nothing for a missing key; a value that does not read is logged and ignored.
#include <optional>
#include <string>
#include <vector>

#include "engine/json/JsonFields.h"
#include "regiongate/precise/CityMapping.h"
#include "regiongate/precise/GeoValidationLog.h"
#include "regiongate/precise/ValidationCache.h"
#include "regiongate/precise/VerificationStatistics.h"

namespace precise {

class PreciseGeoStorage {
public:
    static constexpr const char* kCacheKey = "GeoValidator_Cache";
    static constexpr const char* kStatisticsKey = "GeoValidator_Statistics";
    static constexpr const char* kBlockedCitiesKey = "GeoValidator_BlockedCities";
    static constexpr const char* kCityMappingsKey = "GeoValidator_CityMappings";

    // Top-level objects of the stored texts; a list that is missing or null reads as absent.
    struct CacheWrapper {
        std::optional<std::vector<ValidationCache>> cache;
        BW_JSON_FIELDS(cache)
    };
    struct StringListWrapper {
        std::optional<std::vector<std::string>> list;
        BW_JSON_FIELDS(list)
    };
    struct CityMappingWrapper {
        std::optional<std::vector<CityMapping>> mappings;
        BW_JSON_FIELDS(mappings)
    };

    // The entries one per address, a later one replacing an earlier one.
    static std::optional<std::vector<ValidationCache>> LoadCache(const LogSink& log);
    static std::optional<VerificationStatistics> LoadStatistics(const LogSink& log);
    static std::optional<std::vector<std::string>> LoadBlockedCities(const LogSink& log);
    static std::optional<std::vector<CityMapping>> LoadCityMappings(const LogSink& log);

    // Each writes its record and flushes the store to disk.
    static void SaveCache(const std::vector<ValidationCache>& cache, const LogSink& log);
    static void SaveStatistics(const VerificationStatistics& statistics, const LogSink& log);
    static void SaveBlockedCities(const std::vector<std::string>& blockedCities, const LogSink& log);
    static void SaveCityMappings(const std::vector<CityMapping>& cityMappings, const LogSink& log);
};

}  // namespace precise
