#pragma once
// The Compat2019 validator: asks up to four geolocation services where the device is, lets
// their answers vote on a city with weights, tests that city against its block list, caches
// a consensus for some hours and reports through three events. It runs only when asked.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/http/Http.h"
#include "engine/platform/Debug.h"
#include "regiongate/common/CityRules.h"
#include "regiongate/compat2019/APIConfig.h"
#include "regiongate/compat2019/CityVote.h"
#include "regiongate/compat2019/MultiAPIVerification.h"
#include "regiongate/compat2019/VerificationDetail.h"

namespace compat2019 {

class Compat2019IPValidator : public engine::Component {
public:
    using APIConfig = compat2019::APIConfig;
    using VerificationDetail = compat2019::VerificationDetail;
    using CityVote = compat2019::CityVote;
    using MultiAPIVerification = compat2019::MultiAPIVerification;

    std::vector<APIConfig> freeAPIs = DefaultAPIs();
    std::vector<std::string> blockedCities = regiongate::DefaultBlockedCities();
    int requiredConsensus = 2;
    int maxRetries = 2;                // per service, after its first attempt
    float verificationTimeout = 20.0f;  // seconds of game time for the whole verification
    bool enableParallelRequests = true;
    bool showDebugLogs = true;
    bool enableCache = true;
    float cacheDurationHours = 6.0f;

    engine::Event<const MultiAPIVerification&> OnConsensusReached;
    engine::Event<const std::string&> OnVerificationFailed;
    engine::Event<float> OnProgressUpdate;
    bool isVerifying = false;
    std::optional<MultiAPIVerification> lastResult;
    std::vector<VerificationDetail> currentResults;  // valid answers of the running verification

    // The IP-API, ipapi, MyIP and ipinfo services with their weights and parsers.
    static std::vector<APIConfig> DefaultAPIs();

    // Reads the stored last result and creates the unused cache key.
    void Awake() override;
    // Stores the last result.
    void OnDestroy() override;

    // Starts a verification unless one is running.
    void StartVerification();
    // Clears the cache, then starts a verification.
    void ForceRevalidation();
    void TestValidation() { StartVerification(); }
    void TestForceValidation() { ForceRevalidation(); }
    const std::optional<MultiAPIVerification>& GetLastResult() const { return lastResult; }
    bool IsCityBlocked(const std::string& city) const { return IsCityInBlockList(city); }
    void AddBlockedCity(const std::string& city);
    void RemoveBlockedCity(const std::string& city);
    std::vector<std::string> GetBlockedCities() const { return blockedCities; }
    void ClearCache();
    void ShowCacheStatus() const;
    void TestCityBlocking() const;

private:
    using DetailCallback = std::function<void(std::optional<VerificationDetail>)>;
    struct Run;

    engine::Routine VerificationProcess();
    bool ReportCachedOutcome();
    engine::Routine AskInParallel(std::shared_ptr<Run> run);
    engine::Routine AskOneAfterAnother(std::shared_ptr<Run> run);
    void OnServiceCompleted(Run& run, const std::optional<VerificationDetail>& detail);
    engine::Routine RequestWithRetries(APIConfig api, DetailCallback callback);
    std::shared_ptr<engine::HttpOperation> MakeAPIRequest(const APIConfig& api) const;
    VerificationDetail ReadResponse(const APIConfig& api, const engine::HttpResponse& response) const;

    void ProcessVerificationResults();
    void CreateConsensusResult(const CityVote& vote);
    void UseBestSingleResult();
    void ApplyBlockingLogic(MultiAPIVerification& result) const;
    void HandleVerificationFailure(const std::string& error);
    void Report(const MultiAPIVerification& result);
    int WeightOf(const std::string& source) const;
    bool IsCityInBlockList(const std::string& city) const;
    bool HasValidCache() const;
    std::optional<MultiAPIVerification> ReadCachedResult() const;
    void LogResult(const MultiAPIVerification& result) const;
    void DebugLog(engine::LogLevel level, const std::string& message) const;

    engine::RoutineHandle verificationRoutine;
};

}  // namespace compat2019
