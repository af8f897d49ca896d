/*
 * Asks several location providers at once, lets their answers vote and decides whether access is
 * blocked. RunFullVerification keeps the phases in order: CallMultipleAPIs fills apiResults and
 * successfulAPIs, AnalyzeResults turns them into finalDecision and, on a consensus, finalLocation,
 * and ExecuteFinalDecision publishes the outcome through accessBlocked and OnCheckComplete. The
 * phases share these members instead of passing values, so none may run before the one ahead of it
 * has finished. While isChecking is set, no second check can start.
 */
#include "regiongate/locationblocker/MultiAPILocationBlocker.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>

#include "engine/core/Time.h"
#include "engine/http/Http.h"
#include "engine/platform/Debug.h"
#include "regiongate/common/GeoServices.h"
#include "regiongate/common/TextRules.h"
#include "regiongate/locationblocker/JSONHelper.h"

namespace locationblocker {
namespace {

namespace text = regiongate::text;
using Keys = std::vector<std::string>;

// Which members each provider's answer names its fields with, tried left to right.
struct AnswerLayout {
    // The order of names is their precedence, because GetValue returns the first one found. An
    // empty list leaves the field absent.
    Keys city, region, country, countryCode, ip;
};

// Lowered because ReadAnswer looks the layout up by the endpoint's lower-case name.
std::string ProviderKey(const char* serviceKey) { return text::ToLower(regiongate::GeoServices::DisplayName(serviceKey)); }

const AnswerLayout& LayoutFor(const std::string& providerKey) {
    // Both layouts are static, so the returned reference stays valid after the call.
    static const std::map<std::string, AnswerLayout> layouts = {
        {ProviderKey("ip-api"),
         {{"city"}, {"regionName", "region", "state"}, {"country"}, {"countryCode", "country_code"}, {"query", "ip"}}},
        {ProviderKey("ipapi"),
         {{"city"}, {"region", "regionName", "state"}, {"country_name", "country"}, {"country_code", "countryCode"}, {"ip"}}},
        {ProviderKey("ipinfo"),
         {{"city"}, {"region", "state", "regionName"}, {"country"}, {"countryCode", "country_code"}, {"ip"}}},
        {"geolocation-db",
         {{"city"}, {"state", "region", "regionName"}, {"country_name", "country"}, {"country_code", "countryCode"}, {"IPv4", "ip"}}},
        {"geoip", {{"city"}, {"region", "state", "regionName"}, {"country"}, {"countryCode", "country_code"}, {"ip"}}},
    };
    // Used for a provider name the table does not know, hence the wider choice of member names.
    static const AnswerLayout other = {{"city", "City"},
                                       {"region", "Region", "state", "State", "regionName"},
                                       {"country", "Country", "country_name", "countryName"},
                                       {},
                                       {"ip", "IP", "query", "IPv4"}};
    auto it = layouts.find(providerKey);
    return it == layouts.end() ? other : it->second;
}

// Lower case without spaces, hyphens and apostrophes.
std::string NormalizeForMatch(std::string_view s) { return text::RemoveChars(text::ToLower(s), " -'"); }

std::string Text(const std::optional<std::string>& s) { return s.value_or(""); }

}  // namespace

std::vector<APIEndpoint> MultiAPILocationBlocker::DefaultEndpoints() {
    APIEndpoint e;
    e.name = "geolocation-db";
    e.url = regiongate::GeoServices::Url("geolocation-db", "/json/");
    e.cityField = "city";
    e.regionField = "state";
    e.requiresSSL = true;
    e.priority = 2;
    e.timeout = 5;
    return {e};
}

void MultiAPILocationBlocker::Start() { StartRoutine(RunFullVerification()); }

// ---- log and answers ----

void MultiAPILocationBlocker::Log(const std::string& message) {
    if (debugMode) engine::Debug::Log("[LocationBlocker] " + message);
    // Listeners get every message; debugMode silences only the console line.
    OnStatusUpdate.Invoke(message);
}

std::optional<LocationData> MultiAPILocationBlocker::ParseAPIResponse(const APIEndpoint& endpoint, const std::string& json,
                                                                      float responseTime) {
    try {
        return ReadAnswer(endpoint, json, responseTime);
    } catch (const std::exception& e) {
        // Out of memory on a hostile answer and the like: that answer alone is lost.
        Log("解析API响应时出错 (" + endpoint.name + "): " + e.what());
        Log("原始JSON: " + json);
        return std::nullopt;
    }
}

std::optional<LocationData> MultiAPILocationBlocker::ReadAnswer(const APIEndpoint& endpoint, const std::string& json,
                                                                float responseTime) {
    LocationData data;
    data.apiName = endpoint.name;
    data.responseTime = responseTime;
    data.rawResponse = json;
    StringMap fields = JSONHelper::ParseSimpleJSON(json);
    // Covers an empty body as well as one without a readable member. The absent result makes
    // CallSingleAPI try again while attempts remain.
    if (fields.empty()) {
        Log("API " + endpoint.name + " 返回空数据或解析失败");
        return std::nullopt;
    }
    const AnswerLayout& layout = LayoutFor(text::ToLower(endpoint.name));
    data.city = JSONHelper::GetValue(fields, layout.city);
    data.region = JSONHelper::GetValue(fields, layout.region);
    data.country = JSONHelper::GetValue(fields, layout.country);
    if (!layout.countryCode.empty()) data.countryCode = JSONHelper::GetValue(fields, layout.countryCode);
    data.ip = JSONHelper::GetValue(fields, layout.ip);
    // An answer without a city keeps isBlocked false. It still counts as a success and is tallied
    // on the allowed side.
    if (data.city && !data.city->empty()) data.isBlocked = CheckIfBlocked(data.city, data.region);
    Log("解析 " + endpoint.name + ": 城市=" + Text(data.city) + ", 地区=" + Text(data.region) + ", 国家=" + Text(data.country) +
        ", IP=" + Text(data.ip));
    return data;
}

bool MultiAPILocationBlocker::CheckIfBlocked(const std::optional<std::string>& city,
                                             const std::optional<std::string>& region) const {
    if (!city || city->empty()) return false;
    // "Xi'an", "xi an" and "XI-AN" all become "xian", so one spelling of an alias catches the
    // others.
    std::string normalized = NormalizeForMatch(*city);
    for (const auto& blocked : blockedCities) {
        // The Chinese name is searched in the city as reported, so "广州市" matches "广州".
        if (city->find(blocked.chineseName) != std::string::npos) return true;
        for (const auto& alias : blocked.alternativeNames)
            if (normalized.find(NormalizeForMatch(alias)) != std::string::npos) return true;
    }
    return false;
}

// ---- the check ----

engine::Routine MultiAPILocationBlocker::RunFullVerification() {
    // There is no wait between this test and the assignment below, so two routines cannot both get
    // past it by taking turns.
    if (isChecking) co_return;
    isChecking = true;
    Log("=== 开始地理位置验证 ===");
    co_await CallMultipleAPIs();
    co_await AnalyzeResults();
    ExecuteFinalDecision();
    // Cleared only after the listeners have run: inside OnCheckComplete, Revalidate does nothing
    // and GetVerificationStatus still says "checking".
    isChecking = false;
}

void MultiAPILocationBlocker::Revalidate() {
    if (isChecking) return;
    // CallSingleAPI only appends to successfulAPIs, so without this clearing the previous check's
    // answers would vote again.
    apiResults.clear();
    successfulAPIs.clear();
    StartRoutine(RunFullVerification());
}

std::string MultiAPILocationBlocker::GetVerificationStatus() const {
    if (isChecking) return "checking";
    return accessBlocked ? "blocked" : "allowed";
}

engine::Routine MultiAPILocationBlocker::CallMultipleAPIs() {
    // maxAPIAttempts is a number of providers here: 5 with three endpoints gives 3, and a negative
    // setting gives 0.
    int n = std::max(0, std::min(maxAPIAttempts, static_cast<int>(apiEndpoints.size())));
    Log(fmt::format("准备调用 {} 个API进行验证", n));
    // Sorts a copy, so the configured list keeps its order. The sort is stable: among endpoints of
    // equal priority the earlier one is preferred when only the first n are asked.
    std::vector<APIEndpoint> sorted = apiEndpoints;
    std::stable_sort(sorted.begin(), sorted.end(), [](const APIEndpoint& a, const APIEndpoint& b) { return a.priority < b.priority; });
    std::vector<engine::RoutineHandle> calls;
    // All calls are started before the first is awaited, so they overlap and the total wait
    // follows the slowest provider, not the sum.
    for (int i = 0; i < n; ++i) calls.push_back(StartRoutine(CallSingleAPI(sorted[i])));
    for (const auto& call : calls) co_await call;
    Log(fmt::format("API调用完成。成功: {}, 总计尝试: {}", successfulAPIs.size(), n));
}

// The endpoint is taken by value because the list it came from belongs to another routine.
engine::Routine MultiAPILocationBlocker::CallSingleAPI(APIEndpoint endpoint) {
    const double startTime = engine::Time::time;
    bool success = false;
    // maxRetries counts only the repeats, and the pause grows with each one: with 2 there are at
    // most three requests, the second after a pause of one second and the third after two more.
    for (int attempt = 0; attempt <= maxRetries && !success; ++attempt) {
        if (attempt >= 1) {
            Log(fmt::format("第 {} 次重试 API: {}", attempt, endpoint.name));
            co_await engine::WaitForSeconds(static_cast<float>(attempt));
        }
        auto request = engine::HttpRequest::Get(endpoint.url).SetTimeout(static_cast<int>(endpoint.timeout));
        if (debugMode) Log("调用 API: " + endpoint.name);
        auto op = engine::Http::Send(std::move(request));
        co_await engine::WaitForHttp(op);
        auto elapsed = static_cast<float>(engine::Time::time - startTime);
        const engine::HttpResponse& response = op->response();
        if (response.result != engine::HttpResult::Success) {
            // A body too large to take counts with the transport errors.
            std::string reason = response.result == engine::HttpResult::ProtocolError
                                     ? fmt::format("HTTP错误: {}", response.statusCode)
                                     : std::string("网络错误");
            Log("✗ API " + endpoint.name + " 调用失败: " + reason + " - " + response.error);
            continue;
        }
        auto record = ParseAPIResponse(endpoint, response.text, elapsed);
        if (!record) {
            Log("✗ API " + endpoint.name + " 解析失败");
            continue;
        }
        // Results are keyed by endpoint name, so names need to be unique. Two endpoints sharing
        // one would overwrite each other here while the name is listed twice below, and the
        // surviving answer would be counted twice.
        apiResults[endpoint.name] = *record;
        successfulAPIs.push_back(endpoint.name);
        success = true;
        Log(fmt::format("✓ API {} 成功: {}, {} ({:.2f}s)", endpoint.name, Text(record->city), Text(record->region), elapsed));
    }
}

// ---- consensus and decision ----

engine::Routine MultiAPILocationBlocker::AnalyzeResults() {
    if (successfulAPIs.empty()) {
        Log("所有API调用均失败，使用默认行为");
        finalDecision = "all_failed";
        co_return;
    }
    Log(fmt::format("开始分析 {} 个API的结果...", successfulAPIs.size()));
    std::vector<std::pair<std::string, int>> votes;  // in order of first appearance
    int blockedCount = 0, allowedCount = 0;
    for (const auto& name : successfulAPIs) {
        auto it = apiResults.find(name);
        if (it == apiResults.end()) continue;
        // The vote is for the exact text of city and region: "Guangzhou|Guangdong" and "广州|广东" are
        // two different candidates, so providers answering in different languages do not add up.
        std::string key = Text(it->second.city) + "|" + Text(it->second.region);
        auto vote = std::find_if(votes.begin(), votes.end(), [&](const auto& v) { return v.first == key; });
        if (vote == votes.end())
            votes.emplace_back(key, 1);
        else
            ++vote->second;
        // These totals cover every answer, not just those behind the winning pair.
        ++(it->second.isBlocked ? blockedCount : allowedCount);
    }
    std::string bestKey;
    int bestCount = 0;
    for (const auto& [key, count] : votes) {
        // A strict comparison keeps the earliest candidate on a tie.
        if (count <= bestCount) continue;
        bestKey = key;
        bestCount = count;
    }
    // A single successful answer with minConsensus 2 has one vote and ends here. Its own verdict
    // then decides through WeightedVoting, and finalLocation is not set.
    if (bestCount < minConsensus) {
        Log(fmt::format("未达成共识 (最高票数: {}, 需要: {})", bestCount, minConsensus));
        finalDecision = WeightedVoting() ? "blocked_weighted" : "allowed_weighted";
    } else {
        // Takes the vote key apart again: "广州|广东" gives city 广州 and region 广东. Only these two
        // fields and the blocked flag are filled in; country, address and provider name stay
        // unset.
        size_t bar = bestKey.find('|');
        LocationData agreed;
        agreed.city = bestKey.substr(0, bar);
        size_t regionEnd = bestKey.find('|', bar + 1);
        agreed.region = bestKey.substr(bar + 1, regionEnd == std::string::npos ? std::string::npos : regionEnd - bar - 1);
        // A majority of all answers is needed, so two blocked against two allowed means allowed.
        agreed.isBlocked = blockedCount > allowedCount;
        finalLocation = agreed;
        Log(fmt::format("达成共识: {} (可信度: {}/{}个API支持)", *agreed.city, bestCount, successfulAPIs.size()));
        finalDecision = agreed.isBlocked ? "blocked" : "allowed";
    }
    LogReport();
}

void MultiAPILocationBlocker::LogReport() {
    std::string report = "=== API验证详情 ===\n";
    for (const auto& name : successfulAPIs) {
        auto it = apiResults.find(name);
        if (it == apiResults.end()) continue;
        report += fmt::format("{}: {}, {} - 屏蔽: {}\n", name, Text(it->second.city), Text(it->second.region),
                              it->second.isBlocked ? "True" : "False");
    }
    // Sent as one message, so status listeners receive the whole report with its line breaks in a
    // single call.
    Log(report);
}

// Each answer weighs one divided by the length of its provider's name. Names of 4 and 8 characters
// weigh 0.25 and 0.125, and half the total is 0.1875: if only the first says blocked the result is
// blocked, and if only the second does it is allowed.
bool MultiAPILocationBlocker::WeightedVoting() const {
    double total = 0, blocked = 0;
    for (const auto& name : successfulAPIs) {
        auto it = apiResults.find(name);
        if (it == apiResults.end()) continue;
        size_t length = text::CharCount(it->second.apiName);
        if (length == 0) continue;  // a nameless answer has no weight rather than an infinite one
        double weight = 1.0 / static_cast<double>(length);
        total += weight;
        if (it->second.isBlocked) blocked += weight;
    }
    // An exact half does not block, and neither does a total of zero.
    return blocked > total / 2;
}

void MultiAPILocationBlocker::ExecuteFinalDecision() {
    // Without a consensus so far there is no location; its city then reads as empty.
    std::string city = finalLocation ? Text(finalLocation->city) : std::string();
    bool blocked = false;
    std::string reason;
    if (finalDecision == "blocked" || finalDecision == "blocked_weighted") {
        blocked = true;
        reason = "检测到屏蔽地区: " + city;
    } else if (finalDecision == "allowed" || finalDecision == "allowed_weighted") {
        reason = "允许访问地区: " + city;
    } else if (finalDecision == "all_failed") {
        // Only BlockAccess blocks here; the other actions leave the flag false.
        blocked = allAPIFailedAction == DefaultAction::BlockAccess;
        reason = "所有API调用失败，使用默认策略";
    } else {
        reason = "未知状态";
    }
    // Set before the event, so a listener that reads it sees the new verdict.
    accessBlocked = blocked;
    OnCheckComplete.Invoke(finalDecision, finalLocation, blocked);
    if (blocked)
        BlockApplicationAccess(reason);
    else
        AllowApplicationAccess(reason);
    Log("最终决定: " + reason + " (状态: " + finalDecision + ")");
}

// Refusal amounts to a log line and a status message; acting on it is left to the listeners of
// OnCheckComplete.
void MultiAPILocationBlocker::BlockApplicationAccess(const std::string& reason) { Log("⛔ 访问被阻止: " + reason); }

void MultiAPILocationBlocker::AllowApplicationAccess(const std::string& reason) { Log("✅ 访问允许: " + reason); }

}  // namespace locationblocker
