/*
 * Moves the validator's records between memory and the settings store. The public methods only
 * choose key, wrapper and message; the Load and Save templates do the conversion and turn
 * exceptions into log lines, so storage trouble does not stop the validator. Each list sits in a
 * wrapper object, which lets a missing list be told from an empty one.
 */
#include "regiongate/precise/PreciseGeoStorage.h"

#include <exception>

#include "engine/json/Json.h"
#include "engine/settings/Settings.h"
#include "regiongate/precise/ResultCache.h"

namespace precise {
namespace {
using engine::Settings;

// Nothing comes back both for a missing key and for unreadable text; only the log line tells them
// apart.
template <class Record>
std::optional<Record> Load(const char* key, const char* failure, const LogSink& log) {
    if (!Settings::HasKey(key)) return std::nullopt;
    try {
        return engine::json::RecordFromJson<Record>(Settings::GetString(key));
    } catch (const std::exception& e) {
        log(failure + std::string(e.what()), LogType::Error);
        return std::nullopt;
    }
}

template <class Record>
void Save(const char* key, const Record& record, const char* failure, const LogSink& log) {
    try {
        // The store is flushed only if the value was accepted; a false from either call falls
        // through to the log line.
        if (Settings::SetString(key, engine::json::RecordToJson(record)) && Settings::Save()) return;
        log(failure + std::string("设置存储写入失败"), LogType::Error);
    } catch (const std::exception& e) {
        log(failure + std::string(e.what()), LogType::Error);
    }
}
}  // namespace

std::optional<std::vector<ValidationCache>> PreciseGeoStorage::LoadCache(const LogSink& log) {
    auto wrapper = Load<CacheWrapper>(kCacheKey, "加载缓存失败: ", log);
    if (!wrapper || !wrapper->cache) return std::nullopt;
    std::vector<ValidationCache> cache;
    // Entries go in one at a time through PutCacheEntry, so duplicates in the stored text collapse
    // here and lookups by address meet one entry.
    for (auto& entry : *wrapper->cache) PutCacheEntry(cache, std::move(entry));
    return cache;
}

std::optional<VerificationStatistics> PreciseGeoStorage::LoadStatistics(const LogSink& log) {
    return Load<VerificationStatistics>(kStatisticsKey, "加载统计失败: ", log);
}

// A stored empty list is returned as a list, not as nothing: InitializeValidator then replaces its
// blocked cities with the empty list, whereas nothing leaves them as they were.
std::optional<std::vector<std::string>> PreciseGeoStorage::LoadBlockedCities(const LogSink& log) {
    auto wrapper = Load<StringListWrapper>(kBlockedCitiesKey, "加载屏蔽城市失败: ", log);
    return wrapper ? wrapper->list : std::nullopt;
}

std::optional<std::vector<CityMapping>> PreciseGeoStorage::LoadCityMappings(const LogSink& log) {
    auto wrapper = Load<CityMappingWrapper>(kCityMappingsKey, "加载城市映射失败: ", log);
    return wrapper ? wrapper->mappings : std::nullopt;
}

void PreciseGeoStorage::SaveCache(const std::vector<ValidationCache>& cache, const LogSink& log) {
    // The wrapper takes a copy of the list, so the caller's cache is untouched by the conversion.
    Save(kCacheKey, CacheWrapper{cache}, "保存缓存失败: ", log);
}

void PreciseGeoStorage::SaveStatistics(const VerificationStatistics& statistics, const LogSink& log) {
    Save(kStatisticsKey, statistics, "保存统计失败: ", log);
}

void PreciseGeoStorage::SaveBlockedCities(const std::vector<std::string>& blockedCities, const LogSink& log) {
    Save(kBlockedCitiesKey, StringListWrapper{blockedCities}, "保存屏蔽城市失败: ", log);
}

void PreciseGeoStorage::SaveCityMappings(const std::vector<CityMapping>& cityMappings, const LogSink& log) {
    Save(kCityMappingsKey, CityMappingWrapper{cityMappings}, "保存城市映射失败: ", log);
}

}  // namespace precise
