#pragma once
// The result cache: entries in insertion order, one per address, bounded in size by
// evicting the oldest.
#include <string>
#include <string_view>
#include <vector>

#include "regiongate/common/GeoTime.h"
#include "regiongate/precise/GeoLocationResult.h"
#include "regiongate/precise/ValidationCache.h"

namespace precise {

using regiongate::DateTime;

ValidationCache* FindCacheEntry(std::vector<ValidationCache>& cache, std::string_view ip);
void RemoveCacheEntry(std::vector<ValidationCache>& cache, std::string_view ip);
// Adds or replaces (in place) the entry for `entry.ip`.
void PutCacheEntry(std::vector<ValidationCache>& cache, ValidationCache entry);

// Makes room when `maxEntries` or more are held (dropping the earliest cachedTime, the
// first of equal times), then stores the result under ip with hitCount 1.
void CacheValidationResult(std::vector<ValidationCache>& cache, int maxEntries, float cacheDurationHours,
                           const std::string& ip, const GeoLocationResult& result, DateTime now);

// Whether fewer than the entry's own cacheDurationHours have passed since it was cached.
bool IsCacheEntryFresh(const ValidationCache& entry, DateTime now);

// The successful, unblocked entry cached last (the first of equal times), fresh or not.
ValidationCache* LatestUsableEntry(std::vector<ValidationCache>& cache);

}  // namespace precise
