/*
 * Asks several location services which city the current address belongs to, lets the answers vote
 * by weight, and checks the winner against a list of blocked cities. StartVerification runs
 * VerificationProcess, which reports a fresh cached outcome if there is one and otherwise collects
 * valid answers in currentResults, in parallel or in turn. ProcessVerificationResults then builds
 * a consensus result, falls back to the best single answer, or reports failure. Only a consensus
 * result is written to the cache; lastResult takes any successful outcome and is stored separately
 * on destruction.
 */
#include "regiongate/compat2019/Compat2019IPValidator.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/Time.h"
#include "engine/json/Json.h"
#include "engine/settings/Settings.h"
#include "regiongate/common/GeoServices.h"
#include "regiongate/common/TextRules.h"
#include "regiongate/common/GeoTime.h"
#include "regiongate/common/Utf8Text.h"
#include "regiongate/compat2019/AnswerParsers.h"
#include "regiongate/compat2019/CityNames.h"
#include "regiongate/compat2019/CityVoting.h"
#include "regiongate/compat2019/ResultText.h"
#include "regiongate/compat2019/RoundTripTime.h"
#include "regiongate/enhanced/LocalTimeText.h"

namespace compat2019 {
namespace {

using engine::Debug;
using engine::LogLevel;
using engine::Settings;

constexpr const char* kCacheDataKey = "IPValidation_CacheData";
constexpr const char* kCacheTimeKey = "IPValidation_CacheTime";
constexpr const char* kLastResultKey = "IPValidation_LastResult";
constexpr const char* kUnusedCacheKey = "Compat2019IPValidator_Cache";
constexpr size_t kRawDataChars = 200;

std::string Now() { return enhanced::FormatLocalSeconds(regiongate::Now()); }

// Counts characters and not bytes, so a Chinese character is never cut in half.
std::string CutRawData(const std::string& body) {
    if (regiongate::utf8::Length(body) <= kRawDataChars) return body;
    return std::string(regiongate::utf8::Prefix(body, kRawDataChars)) + "...";
}

// The display name doubles as the service's identity: it becomes the source of each answer, and
// WeightOf and MakeAPIRequest compare against it. Active state and time-out keep the defaults of
// APIConfig.
APIConfig Service(const char* key, const char* pathAndQuery, int weight, const char* parserType) {
    APIConfig api;
    api.name = regiongate::GeoServices::DisplayName(key);
    api.url = regiongate::GeoServices::Url(key, pathAndQuery);
    api.weight = weight;
    api.parserType = parserType;
    return api;
}

}  // namespace

// The working state of one verification.
struct Compat2019IPValidator::Run {
    double start = 0;  // game time
    // Copies of the services active at the start, so a later change to freeAPIs does not alter the
    // run or its progress.
    std::vector<APIConfig> services;
    // Counts failed services as well as successful ones.
    int completed = 0;
};

// The fields asked of the first service are the members its parser reads; without status or city
// in the list, each of its answers would be rejected.
std::vector<APIConfig> Compat2019IPValidator::DefaultAPIs() {
    return {
        Service("ip-api", "/json/?lang=zh-CN&fields=status,country,regionName,city,query", 3, "IPAPI"),
        Service("ipapi", "/json/", 2, "IPAPICo"),
        Service("myip", "", 1, "MyIP"),
        Service("ipinfo", "/json", 2, "IPInfo"),
    };
}

void Compat2019IPValidator::Awake() {
    if (Settings::HasKey(kLastResultKey)) {
        try {
            lastResult = engine::json::RecordFromJson<MultiAPIVerification>(Settings::GetString(kLastResultKey));
        } catch (const std::exception&) {
            // An unreadable stored result is ignored; the next outcome replaces it.
        }
    }
    if (!Settings::HasKey(kUnusedCacheKey)) Settings::SetString(kUnusedCacheKey, "{}");
}

void Compat2019IPValidator::OnDestroy() {
    // Stored under a key of its own, apart from the cache; no verification step reads it to decide
    // an outcome.
    if (!lastResult) return;
    Settings::SetString(kLastResultKey, engine::json::RecordToJson(*lastResult));
    Settings::Save();
}

void Compat2019IPValidator::StartVerification() {
    if (isVerifying) {
        Debug::LogWarning("验证正在进行中...");
        return;
    }
    if (verificationRoutine.valid()) StopRoutine(verificationRoutine);
    verificationRoutine = StartRoutine(VerificationProcess());
}

void Compat2019IPValidator::ForceRevalidation() {
    // Cleared first, or the new run would just report the cached outcome again. This also removes
    // the record that HandleVerificationFailure falls back on. While a run is in progress the
    // cache is still cleared, but no second run starts.
    ClearCache();
    StartVerification();
}

engine::Routine Compat2019IPValidator::VerificationProcess() {
    // Stays set across every wait below, so that StartVerification refuses a second run that would
    // clear currentResults under this one.
    isVerifying = true;
    currentResults.clear();
    OnProgressUpdate.Invoke(0.1f);
    if (!ReportCachedOutcome()) {
        // Shared because the request callbacks hold it as well as this routine.
        auto run = std::make_shared<Run>();
        run->start = engine::Time::time;
        std::copy_if(freeAPIs.begin(), freeAPIs.end(), std::back_inserter(run->services),
                     [](const APIConfig& api) { return api.isActive; });
        if (run->services.empty()) {
            HandleVerificationFailure("没有可用的API");
        } else {
            if (enableParallelRequests)
                co_await AskInParallel(run);
            else
                co_await AskOneAfterAnother(run);
            ProcessVerificationResults();
        }
    }
    isVerifying = false;
}

bool Compat2019IPValidator::ReportCachedOutcome() {
    // Both the age and the content must pass; an expired, unreadable or unsuccessful record leads
    // on to real requests.
    if (!enableCache || !HasValidCache()) return false;
    auto cached = ReadCachedResult();
    if (!cached || !cached->success) return false;
    Debug::Log("使用缓存验证结果");
    // Set before the events so that a handler reading lastResult sees the outcome it is told
    // about. The record is reported as stored, its blocking verdict included.
    lastResult = cached;
    OnConsensusReached.Invoke(*cached);
    OnProgressUpdate.Invoke(1.0f);
    return true;
}

engine::Routine Compat2019IPValidator::AskInParallel(std::shared_ptr<Run> run) {
    std::vector<engine::RoutineHandle> pending;
    // Each request starts before the first wait, so the run lasts about as long as the slowest
    // service and not the sum of them all.
    for (const auto& api : run->services)
        pending.push_back(StartRoutine(RequestWithRetries(api, [this, run](std::optional<VerificationDetail> detail) {
            OnServiceCompleted(*run, detail);
        })));
    // Checks once per frame. The list is walked from the back so that erasing an entry does not
    // shift those still to be checked.
    for (;;) {
        // A finished request leaves the list, so the wait ends as soon as the last one has
        // answered instead of always lasting the whole time-out.
        for (size_t i = pending.size(); i-- > 0;)
            if (pending[i].done()) pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
        if (pending.empty() || engine::Time::time - run->start >= verificationTimeout) break;
        co_await engine::NextFrame();
    }
    // The vote comes next, over the answers collected so far; a request left running could still
    // add to currentResults and send progress after it.
    for (const auto& request : pending) StopRoutine(request);
}

engine::Routine Compat2019IPValidator::AskOneAfterAnother(std::shared_ptr<Run> run) {
    for (const auto& api : run->services) {
        // Tested only between services. One that has been started is waited for to the end,
        // retries included, so the run can last longer than the limit.
        if (engine::Time::time - run->start > verificationTimeout) {
            Debug::Log("验证超时");
            break;
        }
        // Two layers of optional: the outer one tells whether the callback has run at all, the
        // inner one whether it brought a valid answer. With a single layer a failed service would
        // look like one still pending, and the wait would not end.
        auto answer = std::make_shared<std::optional<std::optional<VerificationDetail>>>();
        StartRoutine(RequestWithRetries(api, [answer](std::optional<VerificationDetail> d) { *answer = std::move(d); }));
        // A named wait: GCC 12 mishandles a capturing lambda made inside a co_await expression.
        engine::WaitUntil answered([answer] { return answer->has_value(); });
        co_await answered;
        OnServiceCompleted(*run, **answer);
    }
}

void Compat2019IPValidator::OnServiceCompleted(Run& run, const std::optional<VerificationDetail>& detail) {
    if (detail && detail->isValid) currentResults.push_back(*detail);
    run.completed += 1;
    // Requests fill the range from 0.1 to 0.8: with four services the first completion reports
    // 0.275 and the last 0.8. The result methods send the final 1.0. The division needs at least
    // one service, which VerificationProcess has checked.
    OnProgressUpdate.Invoke(static_cast<float>(run.completed) * 0.7f / static_cast<float>(run.services.size()) + 0.1f);
    // Only a warning; the answer has already been taken and still votes.
    if (engine::Time::time - run.start > verificationTimeout) Debug::LogWarning("验证超时");
}

// The parameters are taken by value because the routine goes on after the call that created it has
// returned. Unless it is stopped, the callback runs exactly once.
engine::Routine Compat2019IPValidator::RequestWithRetries(APIConfig api, DetailCallback callback) {
    // The request is made here rather than in a routine of its own: stopping this routine
    // then also drops the transfer, and a stopped service never reports late.
    for (int attempt = 0; attempt <= maxRetries; ++attempt) {
        auto op = MakeAPIRequest(api);
        co_await engine::WaitForHttp(op);
        VerificationDetail detail = ReadResponse(api, op->response());
        // An answer that arrives but names no usable city is retried just like a failed transfer.
        if (detail.isValid) {
            callback(std::move(detail));
            co_return;
        }
        // The pause doubles each time, 0.5, 1, then 2 seconds, and is left out after the last
        // attempt. With maxRetries at 2 there are up to three requests.
        if (attempt < maxRetries) co_await engine::WaitForSeconds(0.5f * std::exp2(static_cast<float>(attempt)));
    }
    callback(std::nullopt);
}

// The stamp joins an existing query with '&' and otherwise opens one with '?', so "/json" becomes
// "/json?_t=" plus the ticks.
std::shared_ptr<engine::HttpOperation> Compat2019IPValidator::MakeAPIRequest(const APIConfig& api) const {
    // The tick stamp keeps caches between here and the service from answering for another address.
    std::string url = api.url + (api.url.find('?') != std::string::npos ? "&" : "?") + "_t=" +
                      std::to_string(regiongate::LocalTicks(regiongate::Now()));
    auto request = engine::HttpRequest::Get(url)
                       .SetTimeout(api.timeout)
                       .SetHeader("User-Agent", "Compat2019-Validator/1.0")
                       .SetHeader("Accept", "application/json");
    if (api.name == regiongate::GeoServices::DisplayName("ipapi")) request.SetHeader("User-Agent", "Mozilla/5.0");
    return engine::Http::Send(std::move(request));
}

// Failures are returned and not thrown: the detail always carries its source, and each failing
// path leaves isValid false with a text in error.
VerificationDetail Compat2019IPValidator::ReadResponse(const APIConfig& api, const engine::HttpResponse& response) const {
    VerificationDetail detail;
    detail.source = api.name;
    if (response.result != engine::HttpResult::Success) {
        detail.error = response.error;
        DebugLog(LogLevel::Warning, api.name + " 请求失败: " + detail.error);
        return detail;
    }
    // Only the kept copy is shortened and escaped. The parser below gets the whole response, since
    // the city may stand beyond the cut.
    detail.rawData = regiongate::text::EscapeControls(CutRawData(response.text));
    try {
        ParseAnswer(api.parserType, response.text, detail);
    } catch (const std::exception& e) {
        // The parsers set isValid as soon as the city is accepted and read the other members
        // afterwards, so an exception can leave it true.
        detail.isValid = false;
        detail.error = std::string("解析异常: ") + e.what();
        DebugLog(LogLevel::Error, api.name + " 解析异常: " + e.what());
        return detail;
    }
    if (!detail.isValid) {
        detail.error = "解析响应失败";
        DebugLog(LogLevel::Warning, api.name + " 验证失败: 无效响应");
    } else {
        DebugLog(LogLevel::Info, api.name + " 验证成功: " + detail.city);
    }
    return detail;
}

void Compat2019IPValidator::ProcessVerificationResults() {
    if (currentResults.empty()) {
        HandleVerificationFailure("所有API验证都失败了");
        return;
    }
    auto votes = TallyVotes(currentResults, [this](const std::string& source) { return WeightOf(source); });
    // Never null here: currentResults is not empty, and TallyVotes makes at least one vote from
    // it.
    const CityVote* leading = ChooseLeadingVote(votes);
    // The count is a sum of weights and not a number of services: if requiredConsensus is 3, a
    // single answer of weight 3 is enough.
    if (leading->count < requiredConsensus)
        UseBestSingleResult();
    else
        CreateConsensusResult(*leading);
}

void Compat2019IPValidator::CreateConsensusResult(const CityVote& vote) {
    MultiAPIVerification result;
    result.success = true;
    result.city = vote.city;
    // Agreement raises the average by a tenth, capped at 1: 0.83 becomes 0.913, while 0.95 would
    // be 1.045 and becomes 1.
    result.confidence = std::min(AverageConfidence(vote) * 1.1f, 1.0f);
    result.consensusReached = true;
    result.voteCount = vote.count;
    result.timestamp = Now();
    // The first answer to arrive for the city supplies address, province and country, even if
    // later ones differ. It exists because TallyVotes adds a detail to each vote it creates.
    const VerificationDetail& first = vote.details.front();
    result.ip = first.ip;
    result.province = first.province;
    result.country = first.country;
    result.sources = vote.sources;
    // Must run before the result is kept, cached, logged and announced, since it sets the verdict
    // and may lower the confidence.
    ApplyBlockingLogic(result);
    lastResult = result;
    if (enableCache) {
        // Data and time are written together: HasValidCache judges by the time alone, and
        // ReadCachedResult reads only the data.
        Settings::SetString(kCacheDataKey, engine::json::RecordToJson(result));
        Settings::SetString(kCacheTimeKey, FormatRoundTrip(regiongate::Now()));
        Settings::Save();
    }
    if (showDebugLogs) LogResult(result);
    OnProgressUpdate.Invoke(1.0f);
    OnConsensusReached.Invoke(result);
}

// Used when no city gathers enough weight. The result is not cached, so an older consensus record
// stays in place and the next run does not start from this weaker answer.
void Compat2019IPValidator::UseBestSingleResult() {
    const VerificationDetail* best = BestSingleDetail(currentResults);
    if (!best) {
        HandleVerificationFailure("没有有效的验证结果");
        return;
    }
    MultiAPIVerification result;
    result.success = true;
    result.city = best->city;
    result.province = best->province;
    result.country = best->country;
    result.ip = best->ip;
    result.voteCount = 1;
    result.consensusReached = false;
    // Lowered by a fifth for the missing agreement: 0.85 becomes 0.68.
    result.confidence = best->confidence * 0.8f;
    result.sources = {best->source};
    result.timestamp = Now();
    ApplyBlockingLogic(result);
    lastResult = result;
    DebugLog(LogLevel::Info, "使用单个最佳结果: " + best->source + " - " + best->city);
    OnProgressUpdate.Invoke(1.0f);
    OnConsensusReached.Invoke(result);
}

void Compat2019IPValidator::ApplyBlockingLogic(MultiAPIVerification& result) const {
    if (!result.success) return;
    result.isBlocked = IsCityInBlockList(result.city);
    result.accessAllowed = !result.isBlocked;
    if (!result.isBlocked) return;
    result.blockedReason = "城市 " + result.city + " 在屏蔽列表中";
    // Halved on top of the earlier adjustment, so a consensus value of 0.913 is reported as about
    // 0.457.
    result.confidence *= 0.5f;
}

void Compat2019IPValidator::HandleVerificationFailure(const std::string& error) {
    Debug::LogError("验证失败: " + error);
    if (enableCache) {
        // The age is deliberately not checked here: a record too old for ReportCachedOutcome is
        // still preferred to a failure. A failed run can therefore end in OnConsensusReached, and
        // OnVerificationFailed fires only without a successful record.
        auto cached = ReadCachedResult();
        if (cached && cached->success) {
            Debug::Log("使用上次缓存的结果");
            lastResult = cached;
            OnConsensusReached.Invoke(*cached);
            return;
        }
    }
    OnVerificationFailed.Invoke(error);
}

int Compat2019IPValidator::WeightOf(const std::string& source) const {
    auto it = std::find_if(freeAPIs.begin(), freeAPIs.end(), [&](const APIConfig& api) { return api.name == source; });
    // A source that is no longer in the list still counts, with weight 1. If two entries share a
    // name, the first one's weight applies.
    return it == freeAPIs.end() ? 1 : it->weight;
}

bool Compat2019IPValidator::IsCityInBlockList(const std::string& city) const {
    if (city.empty()) return false;
    // The looked-up name is normalised but the list entries are compared as they are, so "北京市"
    // finds the entry "北京".
    return std::find(blockedCities.begin(), blockedCities.end(), NormalizeCityName(city)) != blockedCities.end();
}

void Compat2019IPValidator::AddBlockedCity(const std::string& city) {
    if (std::find(blockedCities.begin(), blockedCities.end(), city) != blockedCities.end()) return;
    blockedCities.push_back(city);
    Debug::Log("已添加屏蔽城市: " + city);
}

void Compat2019IPValidator::RemoveBlockedCity(const std::string& city) {
    auto it = std::find(blockedCities.begin(), blockedCities.end(), city);
    if (it == blockedCities.end()) return;
    blockedCities.erase(it);
    Debug::Log("已移除屏蔽城市: " + city);
}

void Compat2019IPValidator::ClearCache() {
    Settings::DeleteKey(kCacheDataKey);
    Settings::DeleteKey(kCacheTimeKey);
    Settings::Save();
    DebugLog(LogLevel::Info, "缓存已清除");
}

bool Compat2019IPValidator::HasValidCache() const {
    if (!Settings::HasKey(kCacheTimeKey)) return false;
    auto cachedAt = ParseDateTime(Settings::GetString(kCacheTimeKey));
    // A time that cannot be parsed counts as no cache, and a record exactly cacheDurationHours old
    // has already expired.
    return cachedAt && regiongate::HoursBetween(*cachedAt, regiongate::Now()) < cacheDurationHours;
}

// Says nothing about age; a caller that needs a fresh record must ask HasValidCache as well.
std::optional<MultiAPIVerification> Compat2019IPValidator::ReadCachedResult() const {
    if (!Settings::HasKey(kCacheDataKey)) return std::nullopt;
    try {
        return engine::json::RecordFromJson<MultiAPIVerification>(Settings::GetString(kCacheDataKey));
    } catch (const std::exception&) {
        return std::nullopt;  // an unreadable cache is no cache
    }
}

void Compat2019IPValidator::ShowCacheStatus() const {
    if (!HasValidCache()) {
        Debug::Log("缓存无效或已过期");
        return;
    }
    auto cached = ReadCachedResult();
    // Can be dereferenced below because HasValidCache has just parsed the same setting.
    auto cachedAt = ParseDateTime(Settings::GetString(kCacheTimeKey));
    // Rounded down to full hours before printing, so an age of 2.7 hours is shown as 2.0.
    double wholeHours = std::floor(regiongate::HoursBetween(*cachedAt, regiongate::Now()));
    Debug::Log(fmt::format("缓存有效: {0} ({1:.1f}小时前)", cached ? cached->city : "", wholeHours));
}

void Compat2019IPValidator::TestCityBlocking() const {
    for (const char* city : {"北京", "上海", "广州", "深圳", "杭州", "成都", "重庆", "武汉"})
        Debug::Log(std::string(city) + ": " + (IsCityBlocked(city) ? "已屏蔽" : "未屏蔽"));
}

void Compat2019IPValidator::LogResult(const MultiAPIVerification& r) const {
    std::string sources;
    // The separator goes before each name except the first, so the list has no trailing comma.
    for (const auto& s : r.sources) sources += (sources.empty() ? "" : ", ") + s;
    std::string report = "=== 验证结果 ===\n城市: " + r.city + "\n省份: " + r.province + "\n国家: " + r.country +
                         "\nIP: " + r.ip + "\n置信度: " + FormatPercent(r.confidence) +
                         fmt::format("\n投票数: {0}\n达成共识: {1}\n数据源: ", r.voteCount, TrueFalse(r.consensusReached)) +
                         sources +
                         fmt::format("\n是否屏蔽: {0}\n允许访问: {1}", TrueFalse(r.isBlocked), TrueFalse(r.accessAllowed));
    if (r.isBlocked) report += "\n屏蔽原因: " + r.blockedReason;
    Debug::Log(report);
}

void Compat2019IPValidator::DebugLog(LogLevel level, const std::string& message) const {
    // The switch mutes warnings and errors sent through here too. Messages that must appear
    // regardless, such as the one in HandleVerificationFailure, call Debug directly.
    if (showDebugLogs) Debug::Write(level, message);
}

}  // namespace compat2019
