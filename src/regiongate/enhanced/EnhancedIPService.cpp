/*
 * Looks up the device's location and turns the answer into a record in which a blocked city is
 * hidden or replaced. GetLocation starts a routine that asks the providers in turn. Each attempt
 * refills locationCache, and an empty cache after a fetch means that the attempt failed. A filled
 * cache goes through ProcessBlocking, which adds the display and original fields, and
 * CreateLocationData, which reads them; the record then reaches the callback and the settings
 * store. The cache, isBlockedCity and answeredBy_ are shared by all lookups of one component, so
 * two lookups running at once would overwrite each other's fields.
 */
#include "regiongate/enhanced/EnhancedIPService.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <exception>

#include "engine/http/Http.h"
#include "engine/platform/Debug.h"
#include "engine/settings/Settings.h"
#include "regiongate/common/CityRules.h"
#include "regiongate/common/GeoServices.h"
#include "regiongate/common/TextRules.h"
#include "regiongate/enhanced/AnswerReaders.h"
#include "regiongate/enhanced/LocalTimeText.h"

namespace enhanced {
namespace {

using engine::LogLevel;

constexpr const char* kAllFailed = "所有IP查询服务都失败了";

// The static empty string stands in for an absent value, so that no reference to a temporary is
// returned. Otherwise the reference lives only as long as the optional passed in.
const std::string& Text(const std::optional<std::string>& s) {
    static const std::string empty;
    return s ? *s : empty;
}

bool NonEmpty(const std::optional<std::string>& s) { return s && !s->empty(); }

// A decimal number that fills the whole text, else 0.
float ParseFloatOrZero(const std::optional<std::string>& s) {
    // An absent coordinate also reads as 0, so callers cannot tell it from a real 0.
    if (!s) return 0;
    float value = 0;
    auto [end, ec] = std::from_chars(s->data(), s->data() + s->size(), value);
    // The end check rejects a number with a tail: "12.5N" would otherwise read as 12.5.
    return ec == std::errc() && end == s->data() + s->size() ? value : 0;
}

// The time-out in whole seconds; a negative, absurd or not-a-number setting cannot overflow.
int WholeSeconds(float seconds) { return seconds > 0 ? static_cast<int>(std::min(seconds, 1e6f)) : 0; }

}  // namespace

// The display names double as identities. DefaultProviders stores them, and FetchFromAPI and
// ParseResponseByProvider compare against them, so a provider renamed in the list loses its
// special handling.
std::string EnhancedIPService::IPAPIComName() { return regiongate::GeoServices::DisplayName("ip-api"); }
std::string EnhancedIPService::IPAPICoName() { return regiongate::GeoServices::DisplayName("ipapi"); }

std::vector<APIProvider> EnhancedIPService::DefaultProviders() {
    using regiongate::GeoServices;
    // LookupRoutine asks in list order, so the second entry is the fallback for the first.
    return {
        {IPAPIComName(),
         GeoServices::Url("ip-api",
                          "/json/?fields=country,countryCode,region,regionName,city,lat,lon,timezone,isp,query&lang=zh-CN"),
         false, "", true},
        {IPAPICoName(), GeoServices::Url("ipapi", "/json/"), false, "", true},
    };
}

void EnhancedIPService::GetLocation() { StartRoutine(LookupRoutine()); }

engine::Routine EnhancedIPService::LookupRoutine() {
    // A copy: the list may be edited while the lookup waits.
    const std::vector<APIProvider> providers = apiProviders;
    // The first usable answer ends the routine. maxRetries counts all attempts, not just the
    // repeats: with 3, a dead provider costs three requests and two one-second pauses before the
    // next one is asked, and with 0 no provider is asked at all and the lookup fails at once.
    for (const auto& provider : providers) {
        if (!provider.isActive) continue;
        for (int attempt = 1; attempt <= maxRetries; ++attempt) {
            // FetchFromAPI leaves the cache untouched when the request fails, so without this
            // clearing an older answer would be taken for a new success.
            locationCache.clear();
            co_await FetchFromAPI(provider);
            if (!locationCache.empty()) {
                OnLookupSucceeded(provider.name);
                co_return;
            }
            if (attempt == maxRetries) break;
            DebugLog(fmt::format("第 {0} 次重试 {1}", attempt, provider.name));
            co_await engine::WaitForSeconds(1);
        }
    }
    Write(LogLevel::Error, kAllFailed);
    if (OnLocationFailed) OnLocationFailed(kAllFailed);
}

void EnhancedIPService::OnLookupSucceeded(const std::string& providerName) {
    answeredBy_ = providerName;
    // Must run before CreateLocationData, which reads the displayCity, original fields and
    // isBlockedCity set here.
    ProcessBlocking();
    LocationData data = CreateLocationData();
    if (debugMode) LogLocationData(data);
    // The callback comes before the store, so GetLastLocation called from inside it still gives
    // the previous lookup's location.
    if (OnLocationReceived) OnLocationReceived(data);
    SaveLocationToPrefs(data);
}

// The provider is taken by value, so the routine keeps its own copy across the wait.
engine::Routine EnhancedIPService::FetchFromAPI(APIProvider provider) {
    std::string url = provider.url;
    // Joined with "?" when the address has no query yet, so that the key never ends up in the path.
    if (provider.requiresKey && !provider.key.empty())
        url += (url.find('?') == std::string::npos ? "?key=" : "&key=") + provider.key;
    // WholeSeconds drops the fraction: 2.9 becomes 2 and 0.5 becomes 0.
    auto request = engine::HttpRequest::Get(url).SetTimeout(WholeSeconds(timeout));
    if (provider.name == IPAPICoName()) request.SetHeader("User-Agent", "CompatIPLocation/1.0");
    auto op = engine::Http::Send(std::move(request));
    co_await engine::WaitForHttp(op);

    const engine::HttpResponse& response = op->response();
    if (response.result != engine::HttpResult::Success) {
        Write(LogLevel::Warning, provider.name + " 请求失败: " + regiongate::text::EscapeControls(response.error));
        co_return;
    }
    DebugLog(provider.name + " 响应: " + regiongate::text::EscapeControls(response.text));
    ParseResponseByProvider(provider.name, response.text);
}

void EnhancedIPService::ParseResponseByProvider(const std::string& providerName, const std::string& json) {
    locationCache.clear();
    // The reader is chosen by exact display name; a provider with any other name is read by
    // ReadGenericIP.
    if (providerName == IPAPIComName())
        ParseIPAPICom(json);
    else if (providerName == IPAPICoName())
        ParseIPAPICo(json);
    else
        ParseGenericIP(json);
    // Only the presence of the keys is tested, so a key with an empty value would pass.
    if (!locationCache.contains("city") || !locationCache.contains("region")) {
        locationCache.clear();  // an answer without both is a failed attempt
        return;
    }
    DebugLog("从 " + providerName + " 成功获取位置信息");
}

void EnhancedIPService::ParseIPAPICom(const std::string& json) {
    try {
        locationCache = ReadIPAPICom(json);
    } catch (const std::exception& e) {
        // When the reader throws, nothing has been assigned yet: the cache is still empty from
        // ParseResponseByProvider, and the attempt counts as failed.
        Write(LogLevel::Error, "解析" + IPAPIComName() + "数据失败: " + e.what());
    }
}

void EnhancedIPService::ParseIPAPICo(const std::string& json) { locationCache = ReadIPAPICo(json); }

void EnhancedIPService::ParseGenericIP(const std::string& json) { locationCache = ReadGenericIP(json); }

std::string EnhancedIPService::RemoveCitySuffix(const std::string& cityName) {
    return std::string(regiongate::WithoutCitySuffix(cityName));
}

bool EnhancedIPService::IsCityBlocked(const std::string& cityName) const {
    // An empty name is contained in any entry, so without this check the first non-empty entry
    // would block it.
    if (cityName.empty()) return false;
    for (const auto& entry : blockedCities) {
        // Only the entry is stripped here; callers strip the name themselves before the call.
        std::string compared = fuzzyMatching ? RemoveCitySuffix(entry) : entry;
        // An empty entry would be contained in every name and block the whole world.
        if (compared.empty()) continue;
        // Containment is tested both ways: the entry "广州" matches the name "广州市", and the entry
        // "广州市" matches the name "广州" even with fuzzyMatching off.
        if (cityName.find(compared) == std::string::npos && compared.find(cityName) == std::string::npos) continue;
        DebugLog("城市 " + cityName + " 被屏蔽，匹配到 " + entry);
        return true;
    }
    return false;
}

// Asks the list alone: enableCityBlocking is not consulted, and the suffix is removed from the
// name whatever fuzzyMatching says.
bool EnhancedIPService::IsCityInBlockedList(const std::string& cityName) const {
    return IsCityBlocked(RemoveCitySuffix(cityName));
}

void EnhancedIPService::ProcessBlocking() {
    // Cleared first, so that an earlier lookup's outcome never marks this one.
    isBlockedCity = false;
    auto city = GetCacheValue("city");
    // Leaving here writes no display or original fields; CreateLocationData then falls back to the
    // plain city and region.
    if (!enableCityBlocking || !city) return;
    isBlockedCity = IsCityBlocked(fuzzyMatching ? RemoveCitySuffix(*city) : *city);
    if (!isBlockedCity) {
        locationCache["displayCity"] = *city;
        locationCache["isBlocked"] = "false";
        return;
    }
    auto region = GetCacheValue("region");
    // The real names are kept beside the display name, and the "city" and "region" entries stay as
    // they were. When 广州 in 广东 is blocked under HideCity, originalCity is 广州, displayCity becomes
    // 广东 and the display text is 广东.
    locationCache["originalCity"] = *city;
    locationCache["originalProvince"] = region.value_or("");
    if (auto display = DisplayCityFor(region)) locationCache["displayCity"] = *display;
    locationCache["isBlocked"] = "true";
}

std::optional<std::string> EnhancedIPService::DisplayCityFor(const std::optional<std::string>& region) const {
    switch (blockingStrategy) {
        case BlockingStrategy::HideCity: return region ? *region : replacementText;
        case BlockingStrategy::ShowProvinceOnly: return region;
        case BlockingStrategy::ShowCountryOnly: return GetCacheValue("country");
        case BlockingStrategy::ReplaceText:
        case BlockingStrategy::CustomMessage: return replacementText;
    }
    // Reached only for a strategy that none of the cases name; displayCity is then not written.
    return std::nullopt;
}

EnhancedIPService::LocationData EnhancedIPService::CreateLocationData() const {
    LocationData data;
    data.ip = GetCacheValue("ip");
    auto displayCity = GetCacheValue("displayCity");
    // The display name wins over the answer's own city. The original fields below fall back to
    // these values when ProcessBlocking stored none, so for an unblocked city the two agree.
    data.city = displayCity ? displayCity : GetCacheValue("city");
    data.province = GetCacheValue("region");
    data.country = GetCacheValue("country");
    auto originalCity = GetCacheValue("originalCity");
    data.originalCity = originalCity ? originalCity : data.city;
    auto originalProvince = GetCacheValue("originalProvince");
    data.originalProvince = originalProvince ? originalProvince : data.province;
    data.latitude = ParseFloatOrZero(GetCacheValue("latitude"));
    data.longitude = ParseFloatOrZero(GetCacheValue("longitude"));
    data.timezone = GetCacheValue("timezone");
    data.isp = GetCacheValue("isp");
    data.isBlocked = isBlockedCity;
    // Must come last, because GenerateDisplayText reads the province, city, country and blocked
    // flag already filled in above.
    data.displayText = GenerateDisplayText(data);
    return data;
}

std::string EnhancedIPService::GenerateDisplayText(const LocationData& data) const {
    if (data.isBlocked) {
        switch (blockingStrategy) {
            case BlockingStrategy::HideCity:
                return data.province ? *data.province : data.country ? *data.country : replacementText;
            case BlockingStrategy::ShowProvinceOnly: return data.province.value_or(replacementText);
            case BlockingStrategy::ShowCountryOnly: return data.country.value_or(replacementText);
            case BlockingStrategy::ReplaceText:
            case BlockingStrategy::CustomMessage: return replacementText;
        }
    }
    // An unblocked 广州 in 广东 reads "广东 广州"; when one of the two is absent or empty, the other
    // stands alone.
    if (NonEmpty(data.province) && NonEmpty(data.city)) return *data.province + " " + *data.city;
    if (NonEmpty(data.city)) return *data.city;
    if (NonEmpty(data.province)) return *data.province;
    return "未知地区";
}

std::optional<std::string> EnhancedIPService::GetCacheValue(const std::string& key) const {
    auto it = locationCache.find(key);
    // An absent key stays distinct from an empty text, so the callers' fallbacks apply only to
    // fields that were never stored.
    if (it == locationCache.end()) return std::nullopt;
    return it->second;
}

void EnhancedIPService::SaveLocationToPrefs(const LocationData& data) {
    using engine::Settings;
    // An answer that echoes a provider's key must not put it into the store.
    Settings::SetString("LastLocation_Display", Masked(data.displayText));
    // Text turns an absent field into an empty string, so GetLastLocation later returns it as
    // present but empty.
    Settings::SetString("LastLocation_City", Masked(Text(data.city)));
    Settings::SetString("LastLocation_Province", Masked(Text(data.province)));
    Settings::SetString("LastLocation_Country", Masked(Text(data.country)));
    Settings::SetInt("LastLocation_IsBlocked", data.isBlocked ? 1 : 0);
    Settings::SetString("LastLocation_Time", FormatLocalSeconds(regiongate::Now()));
    Settings::Save();
    DebugLog("位置已保存: " + data.displayText);
}

std::optional<EnhancedIPService::LocationData> EnhancedIPService::GetLastLocation() const {
    using engine::Settings;
    // The display text serves as the marker for the whole record, since SaveLocationToPrefs writes
    // it with every save. The address, coordinates, time zone, operator and original names are not
    // stored and keep their defaults in the returned record.
    if (!Settings::HasKey("LastLocation_Display")) return std::nullopt;
    LocationData data;
    data.displayText = Settings::GetString("LastLocation_Display");
    data.city = Settings::GetString("LastLocation_City");
    data.province = Settings::GetString("LastLocation_Province");
    data.country = Settings::GetString("LastLocation_Country");
    data.isBlocked = Settings::GetInt("LastLocation_IsBlocked") == 1;
    return data;
}

void EnhancedIPService::AddBlockedCity(const std::string& cityName) {
    // Compares the exact text, so "广州" and "广州市" can both be on the list.
    if (std::find(blockedCities.begin(), blockedCities.end(), cityName) != blockedCities.end()) return;
    blockedCities.push_back(cityName);
    DebugLog("已添加屏蔽城市: " + cityName);
}

void EnhancedIPService::RemoveBlockedCity(const std::string& cityName) {
    // The name must be spelled as it was added. Only the first equal entry goes, so a duplicate
    // put straight into the public list would remain.
    auto it = std::find(blockedCities.begin(), blockedCities.end(), cityName);
    if (it == blockedCities.end()) return;
    blockedCities.erase(it);
    DebugLog("已移除屏蔽城市: " + cityName);
}

void EnhancedIPService::ClearAllBlockedCities() {
    blockedCities.clear();
    DebugLog("已清除所有屏蔽城市");
}

void EnhancedIPService::LogLocationData(const LocationData& data) const {
    DebugLog("=== 位置信息 ===");
    DebugLog("IP地址: " + Text(data.ip));
    DebugLog("原始城市: " + Text(data.originalCity));
    DebugLog("原始省份: " + Text(data.originalProvince));
    DebugLog("显示城市: " + Text(data.city));
    DebugLog("省份: " + Text(data.province));
    DebugLog("国家: " + Text(data.country));
    DebugLog(fmt::format("是否被屏蔽: {0}", data.isBlocked ? "True" : "False"));
    DebugLog("显示文本: " + data.displayText);
    DebugLog(fmt::format("经纬度: {0}, {1}", data.latitude, data.longitude));
    DebugLog("时区: " + Text(data.timezone));
    DebugLog("运营商: " + Text(data.isp));
}

std::string EnhancedIPService::Masked(const std::string& text) const {
    std::string out = text;
    for (const auto& provider : apiProviders)
        if (!provider.key.empty()) out = regiongate::text::ReplaceAll(out, provider.key, "***");
    return out;
}

void EnhancedIPService::Write(engine::LogLevel level, const std::string& message) const {
    // All log lines of this class pass through here, which is why the masking sits here and not at
    // the callers. With debugMode off even errors are silent, and OnLocationFailed is then the
    // only sign of a failed lookup.
    if (debugMode) engine::Debug::Write(level, Masked(message));
}

void EnhancedIPService::DebugLog(const std::string& message) const { Write(engine::LogLevel::Info, message); }

}  // namespace enhanced
