/*
 * Works out a city by vote among several web services and tells whether it is on a block list.
 * Awake registers the instance and fills the endpoints, then Start launches a coroutine that
 * requests, filters, votes and compares, in that order. The steps share two members:
 * _allApiResults holds one text per endpoint, first a progress state and later a city or a failure
 * note, and _validCityResults holds the cleaned cities that count as votes. Failure notes are told
 * from cities by their wording, so the texts RequestLocationApi writes and the tests in
 * FilterAndCleanValidResults must change together.
 */
#include "regiongate/cityvote/IPLocationAndBlock.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>

#include "engine/core/GameObject.h"
#include "engine/http/Http.h"
#include "engine/platform/Debug.h"
#include "regiongate/common/GeoServices.h"
#include "regiongate/common/SecretMask.h"
#include "regiongate/common/TextRules.h"

namespace cityvote {
namespace {

namespace text = regiongate::text;

std::string Join(const std::vector<std::string>& items, const std::string& separator) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) out += (i ? separator : "") + items[i];
    return out;
}

}  // namespace

// List order is the tie-break priority, and the names must differ because they are the keys of
// _allApiResults. The addresses are built from the bases in force at this moment, so a later
// GeoServices::SetBase does not reach them.
std::vector<LocationApiInfo> IPLocationAndBlock::DefaultEndpoints() {
    using regiongate::GeoServices;
    auto parse = [](const std::string& json) { return GetCityFromJson(json); };
    return {
        {GeoServices::Url("ip-api", "/json/?lang=zh-CN&fields=city,status"), "ip-api-1", parse},
        {GeoServices::Url("ipapi", "/json/?lang=zh-CN"), "ipapi-1", parse},
        {GeoServices::Url("ip-api", "/json/?lang=zh-CN&fields=city,status&timeout=5000"), "ip-api-2", parse},
        {GeoServices::Url("ip-sb", "/geoip?lang=zh-CN"), "ip-sb-1", parse},
        {GeoServices::Url("ipwhois", "/json/"), "ipwhois-1", parse},
        {GeoServices::Url("geoip-db", "/json/"), "geoip-db-1", parse},
    };
}

void IPLocationAndBlock::Awake() {
    if (instance_) return;  // a later instance stays unregistered, with no endpoints
    instance_ = this;
    engine::DontDestroyOnLoad(gameObject());
    _locationApis = DefaultEndpoints();
}

// An instance that Awake left without endpoints still runs the check: it gets 0 results, below the
// minimum of 2, and ends in OnLocationFailed.
void IPLocationAndBlock::Start() { StartRoutine(DoMultiVerifyIPLocationAndBlockCheck()); }

engine::Routine IPLocationAndBlock::DoMultiVerifyIPLocationAndBlockCheck() {
    engine::Debug::Log("=====【WebGL多重IP定位验证】开始执行=====");
    _allApiResults.Clear();
    _validCityResults.clear();
    // Seeds the names in list order. Later Set calls replace values in place, so the tie-break
    // walks this order whichever answer arrives first.
    for (const auto& api : _locationApis) _allApiResults.Set(api.Name, "待请求");
    std::vector<engine::RoutineHandle> requests;
    for (const auto& api : _locationApis) requests.push_back(StartRoutine(RequestLocationApi(api)));
    // The requests were started together and are awaited here one by one. They must have ended
    // before the filter runs, because it drops texts with 失败 or 无城市 but would count a leftover
    // 请求中... as a city.
    for (const auto& request : requests) co_await request;

    PrintAllApiResults();
    FilterAndCleanValidResults();
    if (static_cast<int>(_validCityResults.size()) < MIN_VALID_RESULT_COUNT) {
        engine::Debug::LogError(fmt::format("=====【WebGL多重IP定位验证】失败：有效结果仅{}个，低于最小要求{}个=====",
                                            _validCityResults.size(), MIN_VALID_RESULT_COUNT));
        OnLocationFailed();
        co_return;
    }
    auto city = VoteForFinalCity();
    if (!city || city->empty() || *city == "未知") {
        engine::Debug::LogError("=====【WebGL多重IP定位验证】失败：投票无有效结果=====");
        OnLocationFailed();
        co_return;
    }
    engine::Debug::Log("=====【WebGL多重IP定位验证】完成：最终投票城市→" + *city + "=====");
    // The match is exact, so block list entries need the form CleanCityName gives: an answer of
    // 广州市 is looked up as 广州.
    if (_blockCities.contains(*city)) {
        engine::Debug::Log("=====【城市屏蔽】当前城市" + *city + "属于屏蔽列表，执行屏蔽逻辑=====");
        OnCityBlocked(*city);
    } else {
        engine::Debug::Log("=====【城市验证】当前城市" + *city + "正常，执行业务逻辑=====");
        OnCityNormal(*city);
    }
}

// Takes api by value: the coroutine then keeps its own copy across co_await, where a reference
// could dangle.
engine::Routine IPLocationAndBlock::RequestLocationApi(LocationApiInfo api) {
    _allApiResults.Set(api.Name, "请求中...");
    auto request = engine::HttpRequest::Get(api.Url)
                       .SetMaxRedirects(0)
                       .SetTimeout(REQUEST_TIMEOUT)
                       .SetHeader("User-Agent", "Mozilla/5.0 (Windows NT 10.0; Win64; x64) Chrome/128.0.0.0 Safari/537.36")
                       .SetHeader("Accept-Language", "zh-CN,zh;q=0.9")
                       .SetHeader("Accept", "application/json,text/plain,*/*")
                       .SetHeader("Content-Type", "application/json;charset=utf-8");
    auto op = engine::Http::Send(std::move(request));
    co_await engine::WaitForHttp(op);
    const engine::HttpResponse& response = op->response();
    if (response.result != engine::HttpResult::Success) {
        _allApiResults.Set(api.Name, "请求失败：" + text::EscapeControls(response.error));
        engine::Debug::LogWarning("接口" + api.Name + "请求失败：" + text::EscapeControls(response.error) + "，URL：" +
                                  regiongate::MaskSecretsInUrl(api.Url));
        co_return;
    }
    // A missing parser, an absent city and an empty one end alike as 解析无城市, which the filter drops
    // by its 无城市 part.
    auto city = api.ParseFunc ? api.ParseFunc(std::string(text::Trim(response.text))) : std::nullopt;
    // The service's text is logged from here on: it must not be able to forge lines.
    _allApiResults.Set(api.Name, city && !city->empty() ? text::EscapeControls(*city) : "解析无城市");
}

std::optional<std::string> IPLocationAndBlock::GetCityFromJson(const std::string& json) {
    try {
        if (json.empty()) return std::nullopt;
        std::string compact = text::RemoveChars(json, " \n\t\r");
        std::string marker = "\"city\":\"";
        size_t at = compact.find(marker);
        if (at == std::string::npos) {
            marker = "\"City\":\"";
            at = compact.find(marker);
        }
        if (at == std::string::npos) return std::nullopt;
        size_t begin = at + marker.size();
        size_t end = compact.find('"', begin);
        if (end == std::string::npos || end == begin) return std::nullopt;
        std::string city = compact.substr(begin, end - begin);
        // 未知 is itself written in Chinese characters, so IsChinese alone would let it through.
        if (city == "Unknown" || city == "未知" || !IsChinese(city)) return std::nullopt;
        return city;
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("解析城市异常：") + e.what());
        return std::nullopt;
    }
}

bool IPLocationAndBlock::IsChinese(const std::string& str) { return text::ContainsCharIn(str, 0x4E00, 0x9FFF); }

void IPLocationAndBlock::PrintAllApiResults() const {
    engine::Debug::Log("-----【所有定位接口原始返回结果】-----");
    for (const auto& [name, entry] : _allApiResults) engine::Debug::Log(name + "：" + entry);
    engine::Debug::Log("--------------------------------------");
}

std::string IPLocationAndBlock::CleanCityName(const std::string& entry) {
    std::string city(text::Trim(entry));
    // 直辖市 has to come before 市, or removing 市 would leave 直辖 behind.
    for (const char* suffix : {"直辖市", "市", "省", "自治区", "特别行政区"}) city = text::ReplaceAll(city, suffix, "");
    return city;
}

// Appends without clearing, so the caller must have emptied the list. Duplicates stay, because
// each copy is one vote.
void IPLocationAndBlock::FilterAndCleanValidResults() {
    for (const auto& [name, entry] : _allApiResults) {
        if (entry.empty() || entry.find("失败") != std::string::npos || entry.find("无城市") != std::string::npos ||
            entry == "未知" || entry == "null")
            continue;
        std::string city = CleanCityName(entry);
        if (!city.empty() && city != "未知") _validCityResults.push_back(city);
    }
    engine::Debug::Log(fmt::format("-----【清洗后有效投票结果】（共{}个）：{}-----", _validCityResults.size(),
                                   Join(_validCityResults, "，")));
}

std::optional<std::string> IPLocationAndBlock::VoteForFinalCity() const {
    if (_validCityResults.empty()) return std::nullopt;
    std::vector<std::pair<std::string, int>> counts;  // in order of first appearance
    for (const auto& city : _validCityResults) {
        auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == city; });
        if (it == counts.end())
            counts.emplace_back(city, 1);
        else
            ++it->second;
    }
    // Stability keeps cities with equal counts in order of first appearance: 深圳 1, 广州 2, 厦门 1
    // becomes 广州, 深圳, 厦门.
    std::stable_sort(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    int top = counts.front().second;
    std::vector<std::string> tied;
    for (const auto& [city, count] : counts)
        if (count == top) tied.push_back(city);

    std::string winner = tied.front();
    if (tied.size() > 1) {
        engine::Debug::LogWarning(fmt::format("-----【投票并列】{}均为{}票，按接口优先级兜底-----", Join(tied, "，"), top));
        winner.clear();
        // Goes back to the answers in endpoint order, cleaned the same way so they compare equal
        // to the tied names. If the endpoints say 深圳, 广州, 广州, 深圳, both have 2 votes and 深圳 wins
        // through the first endpoint. Failure notes match no tied name and are passed over.
        for (const auto& [name, entry] : _allApiResults) {
            std::string cleaned = CleanCityName(entry);
            if (std::find(tied.begin(), tied.end(), cleaned) == tied.end()) continue;
            winner = cleaned;
            break;
        }
    }
    engine::Debug::Log("-----【投票统计结果】-----");
    for (const auto& [city, count] : counts) engine::Debug::Log(fmt::format("{}：{}票", city, count));
    engine::Debug::Log("--------------------------");
    return winner;
}

}  // namespace cityvote
