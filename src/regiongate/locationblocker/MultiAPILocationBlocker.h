#pragma once
// The location blocker: asks its geolocation providers side by side, retries failures, reads
// each answer into a LocationData, votes over city and region and reports a decision
// through OnCheckComplete and its log. Acting on the decision is up to the subscribers.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "regiongate/locationblocker/APIEndpoint.h"
#include "regiongate/locationblocker/BlockedCity.h"
#include "regiongate/locationblocker/DefaultAction.h"
#include "regiongate/locationblocker/LocationData.h"

namespace locationblocker {

// (decision word, final location or absent, blocked)
using LocationCheckEvent = engine::Event<const std::string&, const std::optional<LocationData>&, bool>;
using LocationCheckHandler = LocationCheckEvent::Callback;

class MultiAPILocationBlocker : public engine::Component {
public:
    using APIEndpoint = locationblocker::APIEndpoint;
    using BlockedCity = locationblocker::BlockedCity;
    using LocationData = locationblocker::LocationData;
    using DefaultAction = locationblocker::DefaultAction;

    std::vector<APIEndpoint> apiEndpoints = DefaultEndpoints();
    std::vector<BlockedCity> blockedCities = DefaultBlockedCities();
    bool debugMode = true;
    int minConsensus = 2;
    int maxAPIAttempts = 5;
    int maxRetries = 1;
    DefaultAction allAPIFailedAction = DefaultAction::AllowAccess;
    std::map<std::string, LocationData> apiResults;
    std::vector<std::string> successfulAPIs;  // in order of arrival
    bool isChecking = false;
    bool accessBlocked = false;
    std::string finalDecision;
    std::optional<LocationData> finalLocation;
    LocationCheckEvent OnCheckComplete;
    engine::Event<const std::string&> OnStatusUpdate;

    // The one default provider: Geolocation-DB's JSON endpoint.
    static std::vector<APIEndpoint> DefaultEndpoints();

    // The first check starts at the first frame, once whoever created the blocker has set it up.
    void Start() override;

    // One complete check; keeps the answers of an earlier check.
    engine::Routine RunFullVerification();
    // Clears the answers and starts a check, unless one is running.
    void Revalidate();
    // "checking", "blocked" or "allowed".
    std::string GetVerificationStatus() const;

    // "[LocationBlocker] " + message to the debug log when debugMode; the bare message to
    // every OnStatusUpdate subscriber.
    void Log(const std::string& message);
    // Reads one answer body; absent when it holds nothing usable.
    std::optional<LocationData> ParseAPIResponse(const APIEndpoint& endpoint, const std::string& json, float responseTime);
    // Containment test of the city against every name and alias; the region is not used.
    bool CheckIfBlocked(const std::optional<std::string>& city, const std::optional<std::string>& region) const;
    // Blocked when the answers' weights (1 / length of the provider name) of blocked answers
    // exceed half of the total.
    bool WeightedVoting() const;

private:
    engine::Routine CallMultipleAPIs();
    engine::Routine CallSingleAPI(APIEndpoint endpoint);
    engine::Routine AnalyzeResults();
    void LogReport();
    void ExecuteFinalDecision();
    void BlockApplicationAccess(const std::string& reason);
    void AllowApplicationAccess(const std::string& reason);
    std::optional<LocationData> ReadAnswer(const APIEndpoint& endpoint, const std::string& json, float responseTime);
};

}  // namespace locationblocker
