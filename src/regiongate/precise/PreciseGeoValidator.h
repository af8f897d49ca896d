#pragma once
// The precise geo validator: asks several geolocation providers where this device is,
// weighs their answers into one city, tests it against a block list, caches the outcome
// per address, keeps statistics and a timestamped log. Nothing in the game starts it; a
// holder calls StartGeoValidation and listens to the three events.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/http/Http.h"
#include "regiongate/common/GeoTime.h"
#include "regiongate/precise/APIDetail.h"
#include "regiongate/precise/APIProvider.h"
#include "regiongate/precise/CityMapping.h"
#include "regiongate/precise/CityNames.h"
#include "regiongate/precise/Consensus.h"
#include "regiongate/precise/GeoLocationResult.h"
#include "regiongate/precise/GeoValidationLog.h"
#include "regiongate/precise/LogType.h"
#include "regiongate/precise/ValidationCache.h"
#include "regiongate/precise/VerificationStatistics.h"

namespace precise {

using regiongate::Stopwatch;

class PreciseGeoValidator : public engine::Component {
public:
    using VerificationCompleteHandler = std::function<void(const GeoLocationResult& result)>;
    using VerificationFailedHandler = std::function<void(const std::string& errorMessage)>;
    using VerificationProgressHandler = std::function<void(float progress, const std::string& status)>;

    // The most of an answer's body that a result keeps (characters).
    static constexpr size_t kMaxRawDataChars = 2000;

    // Settings, as a scene may set them before the component wakes.
    std::vector<APIProvider> apiProviders;  // the defaults when left empty
    std::vector<std::string> blockedCities = DefaultBlockedCities();
    std::vector<CityMapping> cityMappings;  // the defaults when empty after loading
    int requiredConsensus = 3;
    float minConfidenceThreshold = 0.7f;
    float consensusConfidenceBoost = 0.15f;
    int maxTotalRetries = 5;
    float overallTimeout = 30;  // seconds of game time
    bool enableParallelRequests = true;
    int maxParallelRequests = 4;
    bool verifyResponseConsistency = true;
    bool enableCaching = true;
    float cacheDurationHours = 6;
    int maxCacheEntries = 100;
    bool cacheBlockedResults = true;
    bool enableDetailedLogging = true;
    bool logToFile = false;
    std::string logFilePath = "GeoValidationLog.txt";  // inside the data folder, whatever it says
    bool enablePerformanceProfiling = true;
    bool enableFallbackStrategies = true;
    int maxFallbackAttempts = 3;
    bool useLastSuccessfulResultAsFallback = true;

    // State.
    std::vector<ValidationCache> validationCache;  // one entry per address, in caching order
    VerificationStatistics statistics;
    std::optional<GeoLocationResult> lastSuccessfulResult;  // this run only
    bool isVerificationInProgress = false;
    std::vector<engine::RoutineHandle> activeCoroutines;  // parallel requests still running
    Stopwatch performanceTimer;
    std::string logBuilder;
    std::filesystem::path persistentDataPath;

    engine::Event<const GeoLocationResult&> OnVerificationComplete;
    engine::Event<const std::string&> OnVerificationFailed;
    engine::Event<float, const std::string&> OnVerificationProgress;

    void Awake() override;
    void OnDestroy() override;

    // Starts a verification of customIP (the default address when absent), unless one runs.
    void StartGeoValidation(std::optional<std::string> customIP = std::nullopt);
    // Stops the running provider requests; the verification goes on with what it has.
    void StopAllVerifications();

    void ClearValidationCache();
    VerificationStatistics GetStatistics();
    // The whole in-memory log.
    const std::string& ExportLogs() const { return logBuilder; }
    std::optional<GeoLocationResult> GetLastSuccessfulResult() const { return lastSuccessfulResult; }
    bool IsCityBlocked(const std::string& cityName) const;
    void AddBlockedCity(const std::string& cityName);
    void RemoveBlockedCity(const std::string& cityName);

    // The address verified when none is given: a public resolver.
    static std::string GetDefaultIP() { return "8.8.8.8"; }

private:
    struct VerificationRun;
    // A provider as it was when the verification chose it, and where its counters live.
    struct ChosenProvider {
        size_t index;
        APIProvider provider;
    };
    using RequestCallback = std::function<void(const APIDetail&)>;

    void InitializeValidator();
    void LogMessage(const std::string& message, LogType logType);
    LogSink Logger();
    void SaveLogToFile();
    void SaveAllData();
    void CacheValidationResult(const std::string& ip, const GeoLocationResult& result);
    ConsensusRules Rules() const;
    void ReportProgress(float progress, const std::string& status);

    engine::Routine VerificationRoutine(std::optional<std::string> customIP);
    bool CompleteFromCache(const std::string& target);
    engine::Routine AskInParallel(std::shared_ptr<VerificationRun> run, std::vector<ChosenProvider> providers);
    engine::Routine AskOneAfterAnother(std::shared_ptr<VerificationRun> run, std::vector<ChosenProvider> providers);
    engine::Routine WatchRequest(engine::RoutineHandle request, std::shared_ptr<VerificationRun> run);
    engine::Routine WaitForAllRequests(std::shared_ptr<VerificationRun> run, float timeout);
    void OnRequestFinished(VerificationRun& run, const APIDetail& detail);
    // answered: the result comes from the services' answers, not from a fallback.
    void CompleteVerification(GeoLocationResult result, const std::string& target, bool answered);
    void HandleVerificationFailure(const std::string& error, const std::string& ip);

    engine::Routine ExecuteAPIRequest(ChosenProvider chosen, std::string ip, RequestCallback callback);
    bool ReadAttempt(const APIProvider& provider, const engine::HttpResponse& response, APIDetail& detail);
    APIProvider* LiveProvider(size_t index, const std::string& name);

    // Hands its candidate (possibly none) over through `out`.
    engine::Routine FallbackRoutine(std::string ip, std::shared_ptr<std::optional<GeoLocationResult>> out);
    std::optional<GeoLocationResult> FallbackCandidate(const std::string& ip);
};

}  // namespace precise
