/*
 * Keeps verification results in a plain vector that the caller owns, searched linearly by address.
 * The pointers handed out point into that vector, so adding or removing entries can invalidate
 * them.
 */
#include "regiongate/precise/ResultCache.h"

#include <algorithm>

namespace precise {

using regiongate::HoursBetween;

ValidationCache* FindCacheEntry(std::vector<ValidationCache>& cache, std::string_view ip) {
    auto it = std::find_if(cache.begin(), cache.end(), [&](const ValidationCache& e) { return e.ip == ip; });
    return it == cache.end() ? nullptr : &*it;
}

void RemoveCacheEntry(std::vector<ValidationCache>& cache, std::string_view ip) {
    std::erase_if(cache, [&](const ValidationCache& e) { return e.ip == ip; });
}

void PutCacheEntry(std::vector<ValidationCache>& cache, ValidationCache entry) {
    // Replacing in place keeps the entry's position and the rule of one entry per address.
    if (ValidationCache* existing = FindCacheEntry(cache, entry.ip)) {
        *existing = std::move(entry);
        return;
    }
    cache.push_back(std::move(entry));
}

void CacheValidationResult(std::vector<ValidationCache>& cache, int maxEntries, float cacheDurationHours,
                           const std::string& ip, const GeoLocationResult& result, DateTime now) {
    // The empty check matters when maxEntries is 0 or less: min_element would then return end(),
    // which must not be erased.
    if (!cache.empty() && static_cast<int>(cache.size()) >= maxEntries) {
        // min_element keeps the first of equal times.
        auto oldest = std::min_element(cache.begin(), cache.end(),
                                       [](const auto& a, const auto& b) { return a.cachedTime < b.cachedTime; });
        cache.erase(oldest);
    }
    PutCacheEntry(cache, ValidationCache{ip, result, now, cacheDurationHours, 1});
}

bool IsCacheEntryFresh(const ValidationCache& entry, DateTime now) {
    // An entry whose age equals its duration is already stale: one kept for 6 hours is fresh at
    // 5.9 and not at 6.
    return HoursBetween(entry.cachedTime, now) < entry.cacheDurationHours;
}

ValidationCache* LatestUsableEntry(std::vector<ValidationCache>& cache) {
    ValidationCache* latest = nullptr;
    for (auto& entry : cache) {
        // Blocked results are passed over even though they count as successful.
        if (!entry.result.success || entry.result.isBlocked) continue;
        if (!latest || entry.cachedTime > latest->cachedTime) latest = &entry;
    }
    return latest;
}

}  // namespace precise
