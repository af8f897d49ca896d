#pragma once
// The self-starting city vote: asks six geolocation endpoints at once, keeps the answers
// that name a city in Chinese characters, cleans them, votes (a tie goes to the endpoint
// listed first) and tests the winner against the blocked cities. Outcomes go to the log
// and to three overridable hooks. One instance registers and lives across scene loads.
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "regiongate/cityvote/LocationApiInfo.h"
#include "regiongate/common/CityRules.h"
#include "regiongate/common/OrderedStringMap.h"

namespace cityvote {

class IPLocationAndBlock : public engine::Component {
public:
    static constexpr int REQUEST_TIMEOUT = 10;
    static constexpr int MIN_VALID_RESULT_COUNT = 2;

    // The registered instance, or nullptr.
    static IPLocationAndBlock* Instance() { return instance_.get(); }

    void Awake() override;
    void Start() override;

    // One full check; each run clears the previous answers.
    engine::Routine DoMultiVerifyIPLocationAndBlockCheck();

    // The city named by one answer: the text after the first "city" (or "City") member's
    // opening quote, when it holds a character from U+4E00 to U+9FFF.
    static std::optional<std::string> GetCityFromJson(const std::string& json);

    const regiongate::OrderedStringMap& allApiResults() const { return _allApiResults; }
    const std::vector<std::string>& validCityResults() const { return _validCityResults; }
    const std::vector<LocationApiInfo>& locationApis() const { return _locationApis; }

protected:
    virtual void OnLocationFailed() {}
    virtual void OnCityBlocked(const std::string& city) {}
    virtual void OnCityNormal(const std::string& city) {}

private:
    static std::vector<LocationApiInfo> DefaultEndpoints();
    engine::Routine RequestLocationApi(LocationApiInfo api);
    static bool IsChinese(const std::string& str);
    static std::string CleanCityName(const std::string& entry);
    void PrintAllApiResults() const;
    void FilterAndCleanValidResults();
    std::optional<std::string> VoteForFinalCity() const;

    std::unordered_set<std::string> _blockCities{regiongate::DefaultBlockedCities().begin(),
                                                 regiongate::DefaultBlockedCities().end()};
    std::vector<LocationApiInfo> _locationApis;
    inline static engine::Ref<IPLocationAndBlock> instance_;
    regiongate::OrderedStringMap _allApiResults;  // per endpoint: its state or its answer
    std::vector<std::string> _validCityResults;
};

}  // namespace cityvote
