/*
 * Runs a verification from start to event. VerificationRoutine tries the cache, then asks the
 * chosen providers in parallel or in turn, lets the consensus weigh the answers, and turns to a
 * fallback only when nobody answered. Requests report through OnRequestFinished into a shared
 * VerificationRun, while activeCoroutines tells which parallel requests still run. Every ending
 * must clear isVerificationInProgress, since StartGeoValidation refuses new work while it is set.
 * Cache, statistics and city lists are loaded at start-up and saved through PreciseGeoStorage.
 */
#include "regiongate/precise/PreciseGeoValidator.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"
#include "regiongate/common/TextRules.h"
#include "regiongate/common/Utf8Text.h"
#include "regiongate/precise/AnswerReaders.h"
#include "regiongate/precise/PreciseGeoStorage.h"
#include "regiongate/precise/ProviderRequests.h"
#include "regiongate/precise/ResultCache.h"
#include "regiongate/precise/ResultRules.h"
#include "regiongate/precise/StatisticsRules.h"

namespace precise {
using engine::NextFrame;
using engine::Routine;
using engine::RoutineHandle;
using regiongate::LocalTicks;
using regiongate::Now;
using regiongate::text::EscapeControls;

// The working state of one verification, shared with the request callbacks so that a
// late callback never reaches a finished routine's frame.
struct PreciseGeoValidator::VerificationRun {
    std::string target;
    std::vector<APIDetail> answers;
    // Counts failed requests as well as answers; set against `expected` it gives the progress.
    int completed = 0;
    int expected = 0;
    // Used only by the parallel path: raised when a request starts, lowered by WatchRequest when
    // it ends.
    int running = 0;
    // Requests that WaitForAllRequests still has to see finish or stop.
    std::vector<RoutineHandle> waitList;
};

namespace {
// "89%": a fraction as a whole percentage, halves away from zero.
std::string Percent(float fraction) { return fmt::format("{}%", static_cast<long>(std::round(fraction * 100.0))); }

// Aborts a transfer that is still running when its routine is stopped.
struct RequestRelease {
    // May be null; the destructor checks for it. A finished transfer is left alone.
    std::shared_ptr<engine::HttpOperation> op;
    ~RequestRelease() {
        if (op && !op->isDone()) op->Abort();
    }
};
}  // namespace

// ---- lifecycle -----------------------------------------------------------------------------

void PreciseGeoValidator::Awake() { InitializeValidator(); }

// Stored records replace the configured ones, and only then do defaults fill lists that are still
// empty. The other way round, defaults would hide the difference between configured and stored
// data. Blocked cities have no defaults, so an empty list stays empty.
void PreciseGeoValidator::InitializeValidator() {
    persistentDataPath = engine::Application::persistentDataPath();
    LogSink log = Logger();
    if (auto cache = PreciseGeoStorage::LoadCache(log)) validationCache = std::move(*cache);
    if (auto stats = PreciseGeoStorage::LoadStatistics(log)) statistics = std::move(*stats);
    if (auto mappings = PreciseGeoStorage::LoadCityMappings(log)) cityMappings = std::move(*mappings);
    if (auto cities = PreciseGeoStorage::LoadBlockedCities(log)) blockedCities = std::move(*cities);
    if (apiProviders.empty()) apiProviders = GetDefaultAPIProviders();
    if (cityMappings.empty()) cityMappings = CreateDefaultCityMappings();
    LogMessage("地理验证器初始化完成", LogType::Info);
}

void PreciseGeoValidator::OnDestroy() {
    SaveAllData();
    // Stopping a request's routine also aborts its transfer, through RequestRelease.
    for (auto& routine : activeCoroutines) StopRoutine(routine);
    activeCoroutines.clear();
}

// ---- log and storage -----------------------------------------------------------------------

void PreciseGeoValidator::LogMessage(const std::string& message, LogType logType) {
    // Without detailed logging, Info lines reach neither the buffer nor the debug log.
    if (logType == LogType::Info && !enableDetailedLogging) return;
    logBuilder += FormatLogLine(Now(), logType, message);
    EchoToDebugLog(logType, message);
}

// The sink holds a bare `this`, so it must not be kept longer than the validator lives.
LogSink PreciseGeoValidator::Logger() {
    return [this](const std::string& message, LogType type) { LogMessage(message, type); };
}

void PreciseGeoValidator::SaveLogToFile() {
    if (auto failure = AppendToLogFile(persistentDataPath, logFilePath, logBuilder)) {
        // Goes straight to the debug log: through LogMessage the failure would add to the very
        // buffer that could not be written. The buffer is kept, and the next save tries it again.
        engine::Debug::LogError("保存日志失败: " + *failure);
        return;
    }
    logBuilder.clear();
}

void PreciseGeoValidator::SaveAllData() {
    LogSink log = Logger();
    PreciseGeoStorage::SaveCache(validationCache, log);
    PreciseGeoStorage::SaveStatistics(statistics, log);
    PreciseGeoStorage::SaveBlockedCities(blockedCities, log);
    PreciseGeoStorage::SaveCityMappings(cityMappings, log);
    // Comes last, so that failures logged by the four saves above are in the file too.
    if (logToFile) SaveLogToFile();
}

void PreciseGeoValidator::CacheValidationResult(const std::string& ip, const GeoLocationResult& result) {
    // The qualifier is needed: without it the name would find this method and not the free
    // function that edits the cache.
    precise::CacheValidationResult(validationCache, maxCacheEntries, cacheDurationHours, ip, result, Now());
    PreciseGeoStorage::SaveCache(validationCache, Logger());
}

// ---- public operations ---------------------------------------------------------------------

void PreciseGeoValidator::StartGeoValidation(std::optional<std::string> customIP) {
    if (isVerificationInProgress) {
        LogMessage("验证正在进行中，请等待完成", LogType::Warning);
        return;
    }
    StartRoutine(VerificationRoutine(std::move(customIP)));
}

void PreciseGeoValidator::StopAllVerifications() {
    for (auto& routine : activeCoroutines) StopRoutine(routine);
    activeCoroutines.clear();
    isVerificationInProgress = false;
    LogMessage("所有验证已停止", LogType::Warning);
}

void PreciseGeoValidator::ClearValidationCache() {
    validationCache.clear();
    PreciseGeoStorage::SaveCache(validationCache, Logger());
    LogMessage("验证缓存已清除", LogType::Info);
}

// The summary is brought up to date first, and the caller gets a copy that later verifications do
// not change.
VerificationStatistics PreciseGeoValidator::GetStatistics() {
    UpdateStatisticsSummary(statistics, Now());
    return statistics;
}

bool PreciseGeoValidator::IsCityBlocked(const std::string& cityName) const {
    return IsCityInBlockList(NormalizeCityName(cityName, cityMappings), blockedCities, cityMappings);
}

void PreciseGeoValidator::AddBlockedCity(const std::string& cityName) {
    std::string normalized = NormalizeCityName(cityName, cityMappings);
    // An empty entry would be contained in every name and block everyone.
    if (normalized.empty()) {
        LogMessage("屏蔽城市名为空，未添加: " + cityName, LogType::Warning);
        return;
    }
    // A city already listed is skipped without saving or logging. The comparison works on
    // normalised names, so an alias of a listed city counts as a duplicate.
    if (std::find(blockedCities.begin(), blockedCities.end(), normalized) != blockedCities.end()) return;
    blockedCities.push_back(normalized);
    PreciseGeoStorage::SaveBlockedCities(blockedCities, Logger());
    LogMessage("已添加屏蔽城市: " + cityName + " -> " + normalized, LogType::Info);
}

// Normalises just as AddBlockedCity does, so a city can be removed under another of its mapped
// names. A name that is not listed changes nothing.
void PreciseGeoValidator::RemoveBlockedCity(const std::string& cityName) {
    std::string normalized = NormalizeCityName(cityName, cityMappings);
    auto it = std::find(blockedCities.begin(), blockedCities.end(), normalized);
    if (it == blockedCities.end()) return;
    blockedCities.erase(it);
    PreciseGeoStorage::SaveBlockedCities(blockedCities, Logger());
    LogMessage("已移除屏蔽城市: " + cityName, LogType::Info);
}

// ---- the verification ----------------------------------------------------------------------

ConsensusRules PreciseGeoValidator::Rules() const {
    // The rules refer to the live provider and mapping lists instead of copying them, so they are
    // meant for use at once, as in VerificationRoutine.
    return {apiProviders, cityMappings, requiredConsensus, consensusConfidenceBoost};
}

void PreciseGeoValidator::ReportProgress(float progress, const std::string& status) {
    OnVerificationProgress.Invoke(progress, status);
}

// Takes the address by value, because the routine outlives the call that starts it. The early
// exits need no cleanup of their own: CompleteFromCache and HandleVerificationFailure clear the
// flag and stop the timer.
Routine PreciseGeoValidator::VerificationRoutine(std::optional<std::string> customIP) {
    performanceTimer.Restart();
    isVerificationInProgress = true;
    // Counted before the outcome is known, so cache hits and failures are part of the total.
    statistics.totalVerifications += 1;
    ReportProgress(0.05f, "初始化验证...");
    const std::string target = customIP.value_or(GetDefaultIP());
    if (CompleteFromCache(target)) co_return;

    std::vector<ChosenProvider> providers;
    // Each provider is copied together with its index, so later edits to the list do not disturb a
    // running request.
    for (size_t index : GetActiveAPIProviders(apiProviders, Logger()))
        providers.push_back({index, apiProviders[index]});
    if (providers.empty()) {
        HandleVerificationFailure("没有可用的API提供商", target);
        co_return;
    }
    ReportProgress(0.1f, fmt::format("正在查询 {0} 个API...", providers.size()));
    auto run = std::make_shared<VerificationRun>();
    run->target = target;
    run->expected = static_cast<int>(providers.size());
    if (enableParallelRequests)
        co_await AskInParallel(run, std::move(providers));
    else
        co_await AskOneAfterAnother(run, std::move(providers));

    std::optional<GeoLocationResult> result;
    // Remembered apart from `result`, because a fallback also yields a successful result but must
    // not be cached.
    const bool answered = !run->answers.empty();
    if (answered) {
        result = AnalyzeAndReachConsensus(run->answers, target, Rules(), Now());
    } else {
        if (enableFallbackStrategies) {
            auto fallback = std::make_shared<std::optional<GeoLocationResult>>();
            co_await FallbackRoutine(target, fallback);
            if (*fallback && (*fallback)->success) result = std::move(*fallback);
        }
        if (!result) {
            HandleVerificationFailure("所有API请求都失败了", target);
            co_return;
        }
    }
    // Can be false even with answers: the consensus fails when no group scores above zero.
    if (result->success)
        CompleteVerification(std::move(*result), target, answered);
    else
        HandleVerificationFailure("无法确定地理位置", target);
    // HandleVerificationFailure has done this already; the lines are here for the successful path,
    // and the elapsed time is logged for both.
    performanceTimer.Stop();
    LogMessage(fmt::format("验证耗时: {0:.2f}秒", performanceTimer.ElapsedSeconds()), LogType::Info);
    isVerificationInProgress = false;
}

// True means that the verification is over, listeners told and flag cleared. A stale entry is
// removed and counts as a miss, so the providers are asked again.
bool PreciseGeoValidator::CompleteFromCache(const std::string& target) {
    if (!enableCaching) return false;
    ValidationCache* entry = FindCacheEntry(validationCache, target);
    if (!entry) return false;
    if (!IsCacheEntryFresh(*entry, Now())) {
        RemoveCacheEntry(validationCache, target);
        return false;
    }
    // Changes the entry in the cache itself, before the copy is taken, so listeners see the new
    // time.
    entry->result.timestamp = Now();
    entry->hitCount += 1;
    GeoLocationResult result = entry->result;  // listeners may change the cache
    ReportProgress(1, "使用缓存结果");
    OnVerificationComplete.Invoke(result);
    // Cleared only after the listeners have run: one that calls StartGeoValidation from the event
    // is refused with the "in progress" warning.
    isVerificationInProgress = false;
    performanceTimer.Stop();
    return true;
}

// Starts at most `limit` requests at once. With a limit of 3 and five providers, the fourth waits
// frame by frame until a WatchRequest lowers `running`. The callback shares ownership of the run,
// so the record stays valid however late it is called.
Routine PreciseGeoValidator::AskInParallel(std::shared_ptr<VerificationRun> run,
                                           std::vector<ChosenProvider> providers) {
    // Below one running request nothing could ever start.
    const int limit = std::max(1, maxParallelRequests);
    for (auto& chosen : providers) {
        while (run->running >= limit) co_await NextFrame();
        RoutineHandle request = StartRoutine(ExecuteAPIRequest(
            std::move(chosen), run->target, [this, run](const APIDetail& d) { OnRequestFinished(*run, d); }));
        run->waitList.push_back(request);
        // Both lists and the counter must be updated before WatchRequest starts. If the request
        // has already ended, the watcher might otherwise erase a handle that is not there yet, and
        // the wait would hold on to it until the timeout.
        activeCoroutines.push_back(request);
        run->running += 1;
        StartRoutine(WatchRequest(request, run));
        co_await NextFrame();
    }
    // The timeout counts from here, after the last request was started.
    co_await WaitForAllRequests(run, overallTimeout);
}

Routine PreciseGeoValidator::WatchRequest(RoutineHandle request, std::shared_ptr<VerificationRun> run) {
    co_await request;
    // Frees a place for the next provider in AskInParallel.
    run->running -= 1;
    // A finished request leaves the active list, so the wait for all of them can end early.
    std::erase(activeCoroutines, request);
}

// A request counts as finished once WatchRequest has taken it off activeCoroutines. What is still
// waiting at the timeout is stopped, and the answers gathered so far are used. A timeout of 0
// stops everything at once, since 0 < 0 never holds.
Routine PreciseGeoValidator::WaitForAllRequests(std::shared_ptr<VerificationRun> run, float timeout) {
    const double start = engine::Time::time;
    while (!run->waitList.empty() && engine::Time::time - start < timeout) {
        // Runs backwards, so that erasing an element does not shift the ones still to be checked.
        for (size_t i = run->waitList.size(); i-- > 0;) {
            bool active =
                std::find(activeCoroutines.begin(), activeCoroutines.end(), run->waitList[i]) != activeCoroutines.end();
            if (!active) run->waitList.erase(run->waitList.begin() + static_cast<std::ptrdiff_t>(i));
        }
        co_await NextFrame();
    }
    // A stopped request does not call back: it adds neither to the progress nor to the provider's
    // statistics.
    for (auto& request : run->waitList) {
        StopRoutine(request);
        std::erase(activeCoroutines, request);
    }
}

Routine PreciseGeoValidator::AskOneAfterAnother(std::shared_ptr<VerificationRun> run,
                                                std::vector<ChosenProvider> providers) {
    for (auto& chosen : providers) {
        // The request routine always hands over its record before it ends; nothing else
        // can stop it, so its end is the moment the record is there.
        auto kept = std::make_shared<std::optional<APIDetail>>();
        RoutineHandle request =
            StartRoutine(ExecuteAPIRequest(std::move(chosen), run->target, [kept](const APIDetail& d) { *kept = d; }));
        co_await request;
        // Handled here and not in the callback, so `run` is changed only after the request has
        // ended.
        if (*kept) OnRequestFinished(*run, **kept);
    }
}

// Called once per request that ran to its end, good or bad; only valid answers reach the
// consensus.
void PreciseGeoValidator::OnRequestFinished(VerificationRun& run, const APIDetail& detail) {
    run.completed += 1;
    if (detail.isValid) {
        run.answers.push_back(detail);
        UpdateAPIStatistics(statistics, detail.apiName, true, detail.responseTime, Now());
    } else {
        UpdateAPIStatistics(statistics, detail.apiName, false, 0, Now());
        LogMessage("API " + detail.apiName + " 请求失败: " + detail.error, LogType::Warning);
    }
    // `expected` is at least 1, because VerificationRoutine gives up earlier on an empty provider
    // list. Two of three requests done give 0.1 + 0.6 * 2/3 = 0.5; all of them give 0.7, below the
    // 0.8 of the fallback step.
    float share = static_cast<float>(run.completed) / static_cast<float>(run.expected);
    ReportProgress(0.1f + 0.6f * share, fmt::format("已获取 {0}/{1} 个API结果", run.completed, run.expected));
}

void PreciseGeoValidator::CompleteVerification(GeoLocationResult result, const std::string& target, bool answered) {
    // Must come first: the statistics, the cache decision and the listeners below all read
    // isBlocked. A blocked city is still a completed verification, not a failed one.
    ApplyBlockingLogic(result, blockedCities, cityMappings);
    statistics.successfulVerifications += 1;
    if (result.isConsensusReached) statistics.consensusReached += 1;
    if (result.isBlocked) statistics.blockedVerifications += 1;
    // A fallback (a guess from the address, an older result) is no answer: cached, it would
    // stand in for the services' answer for hours after they are back.
    if (answered && enableCaching && (cacheBlockedResults || !result.isBlocked)) CacheValidationResult(target, result);
    // Fallback results are kept here as well. A cached answer of 0.8 used as fallback becomes
    // 0.32, and if that is then reused as the last result, it drops to 0.16.
    lastSuccessfulResult = result;
    ReportProgress(1, "验证完成");
    OnVerificationComplete.Invoke(result);
    LogMessage(fmt::format("验证成功: {0}, 置信度: {1}, 共识: {2}", result.normalizedCity, Percent(result.confidence),
                           result.consensusCount),
               LogType::Success);
}

// Ends a verification without a result. Listeners run while the flag is still set, so a restart
// from inside the event is refused.
void PreciseGeoValidator::HandleVerificationFailure(const std::string& error, const std::string& ip) {
    ReportProgress(1, "验证失败");
    OnVerificationFailed.Invoke(error);
    LogMessage("验证失败: " + error + " (IP: " + ip + ")", LogType::Error);
    isVerificationInProgress = false;
    performanceTimer.Stop();
}

// ---- one provider --------------------------------------------------------------------------

Routine PreciseGeoValidator::ExecuteAPIRequest(ChosenProvider chosen, std::string ip, RequestCallback callback) {
    // Asked as it was chosen; its counters are kept on the live entry, if it is still there.
    const APIProvider& provider = chosen.provider;
    // The index is only a hint where the live entry was; LiveProvider checks the name as well.
    const size_t providerIndex = chosen.index;
    Stopwatch stopwatch;
    stopwatch.Restart();
    APIDetail detail;
    detail.apiName = provider.name;
    detail.isValid = false;
    detail.timestamp = Now();
    // Attempts count from 0, so maxRetries of 2 allows three requests. After the last failure the
    // loop comes round once more and hands over the record with that attempt's error. A negative
    // maxRetries reports failure without sending anything.
    for (int attempt = 0;; ++attempt) {
        if (attempt > provider.maxRetries) {
            callback(detail);
            co_return;
        }
        RequestRelease request{
            engine::Http::Send(CreateWebRequest(provider, BuildAPIURL(provider, ip, LocalTicks(Now()))))};
        co_await engine::WaitForHttp(request.op);
        stopwatch.Stop();  // not restarted: the time up to the end of the first attempt
        detail.responseTime = static_cast<float>(stopwatch.ElapsedSeconds());
        if (ReadAttempt(provider, request.op->response(), detail)) {
            // Looked up afresh after each wait, because the list may have changed meanwhile and an
            // older pointer could dangle.
            if (APIProvider* live = LiveProvider(providerIndex, provider.name)) {
                live->successCount += 1;
                live->lastUsed = Now();
                // Running mean over successes: an average of 0.4 from three and a new time of 0.8
                // give (0.4 * 3 + 0.8) / 4 = 0.5. The count is raised first, so n is at least 1.
                float n = static_cast<float>(live->successCount);
                live->averageResponseTime = (live->averageResponseTime * (n - 1) + detail.responseTime) / n;
            }
            callback(detail);
            co_return;
        }
        if (APIProvider* live = LiveProvider(providerIndex, provider.name)) live->failureCount += 1;
        if (attempt < provider.maxRetries) {
            // The wait doubles each time: with a retryDelay of 1 second it is 1, 2, then 4.
            float delay = provider.retryDelay * std::pow(2.0f, static_cast<float>(attempt));
            LogMessage(fmt::format("{0} 第{1}次重试，等待{2:.1f}秒", provider.name, attempt + 1, delay),
                       LogType::Warning);
            co_await engine::WaitForSeconds(delay);
        }
    }
}

// Judges one attempt and fills the record for it; the same record serves all attempts of a
// request. The provider's key is masked in each text that is kept or logged. The body is masked
// before it is cut to length, since half a key at the cut would no longer match.
bool PreciseGeoValidator::ReadAttempt(const APIProvider& provider, const engine::HttpResponse& response,
                                      APIDetail& detail) {
    if (response.result != engine::HttpResult::Success || response.statusCode != 200) {
        detail.error = EscapeControls(MaskApiKey(fmt::format("HTTP {0}: {1}", response.statusCode, response.error), provider));
        detail.status = "RequestError";
        return false;
    }
    // Results are cached and stored: the start of the body is enough to look at.
    detail.rawData = EscapeControls(regiongate::utf8::Prefix(MaskApiKey(response.text, provider), kMaxRawDataChars));
    // Drops the reason of an earlier attempt; otherwise the check for an empty error further down
    // would take it for this reader's.
    detail.error.clear();
    // Holds `provider` by reference and is meant only for the parse call below.
    LogSink masked = [this, &provider](const std::string& message, LogType type) {
        LogMessage(MaskApiKey(message, provider), type);
    };
    // Reads the whole body, not the shortened rawData, which could end in the middle of the JSON.
    if (ParseAPIResponse(provider, response.text, detail, cityMappings, masked)) {
        detail.isValid = true;
        detail.status = "Success";
        return true;
    }
    detail.status = "ParseError";
    // The reader's own reason is kept; the general text only when it gave none.
    detail.error = detail.error.empty() ? "解析响应失败" : MaskApiKey(detail.error, provider);
    return false;
}

// Null when the entry was removed, moved or renamed since it was chosen; its counters are then
// skipped. The pointer leads into the vector, so use it before the next wait.
APIProvider* PreciseGeoValidator::LiveProvider(size_t index, const std::string& name) {
    if (index >= apiProviders.size() || apiProviders[index].name != name) return nullptr;
    return &apiProviders[index];
}

// ---- fallbacks -----------------------------------------------------------------------------

Routine PreciseGeoValidator::FallbackRoutine(std::string ip, std::shared_ptr<std::optional<GeoLocationResult>> out) {
    // The candidate leaves through the shared pointer, which the awaiting routine checks
    // afterwards; it may be empty or unsuccessful.
    ReportProgress(0.8f, "尝试备用策略...");
    *out = FallbackCandidate(ip);
    co_await NextFrame();
}

// Tries the sources in order: the last successful result, the newest usable cache entry whatever
// address it belongs to, then a guess from the address itself.
std::optional<GeoLocationResult> PreciseGeoValidator::FallbackCandidate(const std::string& ip) {
    if (useLastSuccessfulResultAsFallback && lastSuccessfulResult) {
        LogMessage("使用上次成功的结果作为备用", LogType::Warning);
        // The kept record itself loses confidence, so each reuse halves it again.
        lastSuccessfulResult->confidence *= 0.5f;
        // Cleared so that CompleteVerification does not count a reused result as a new consensus.
        // With the halving above, a kept 0.8 is returned as 0.4, then as 0.2.
        lastSuccessfulResult->isConsensusReached = false;
        return lastSuccessfulResult;
    }
    if (enableCaching && !validationCache.empty()) {
        ValidationCache* entry = LatestUsableEntry(validationCache);
        // A cache with entries but no usable one ends in the same guess as an empty cache.
        if (!entry) return InferLocationFromIP(ip, Now());
        // A copy: the cached answer for its own address stays as it was.
        GeoLocationResult candidate = entry->result;
        // A cached 0.8 is returned as 0.32.
        candidate.confidence *= 0.4f;
        candidate.isConsensusReached = false;
        return candidate;
    }
    return InferLocationFromIP(ip, Now());
}

}  // namespace precise
