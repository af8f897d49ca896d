#include "app/GeoCheckTool.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/http/HttpSystem.h"
#include "engine/platform/Application.h"
#include "engine/platform/DataFolderLock.h"
#include "engine/settings/Settings.h"
#include "regiongate/cityvote/IPLocationAndBlock.h"
#include "regiongate/common/GeoServices.h"
#include "regiongate/compat2019/Compat2019IPValidator.h"
#include "regiongate/enhanced/EnhancedIPService.h"
#include "regiongate/locationblocker/MultiAPILocationBlocker.h"
#include "regiongate/precise/PreciseGeoValidator.h"

namespace app {
namespace {

using regiongate::GeoServices;

constexpr const char* kUsage =
    "usage: blockworld geocheck --validator blocker|precise|vote|enhanced|compat2019\n"
    "                           [--service KEY=BASE ...] [--data-dir DIR] [--dt S]\n"
    "  KEY: ip-api, ipapi, ipinfo, freeipapi, ipgeolocation, ip-sb, ipwhois, geoip-db,\n"
    "       geolocation-db, myip; BASE (http://127.0.0.1:8080) replaces its scheme, host and port.\n"
    "  S: game seconds per frame (default 0.1); a frame waits for the requests in flight.\n";

// Every frame waits this long at most for the transfers in flight, more than any service's
// time-out, so that an answer always arrives in the frame after its request.
constexpr std::chrono::seconds kSettleLimit{15};
// A bound on the run, far beyond every validator's own time-outs.
constexpr int kMaxFrames = 100000;

struct Options {
    std::string validator;
    std::vector<std::string> services;
    std::string dataDir;
    float dt = 0.1f;
};

// What every verification comes down to.
struct Outcome {
    bool reached = false;
    std::string decision;
    std::optional<std::string> city;
    std::optional<double> confidence;
    std::optional<int> votes;
    bool blocked = false;
    std::vector<std::string> services;  // keys, in the order they answered
};

bool ParseOptions(int argc, char** argv, Options& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) {
            error = a == "--validator" || a == "--service" || a == "--data-dir" || a == "--dt" ? a + " needs a value"
                                                                                                : "unknown argument " + a;
            return false;
        }
        const char* v = argv[++i];
        if (a == "--validator") {
            out.validator = v;
        } else if (a == "--service") {
            out.services.emplace_back(v);
        } else if (a == "--data-dir") {
            out.dataDir = v;
        } else if (a == "--dt") {
            if (!ParseSeconds(v, out.dt)) {
                error = "--dt takes a positive number of seconds";
                return false;
            }
        } else {
            error = "unknown argument " + a;
            return false;
        }
    }
    if (out.validator.empty()) error = "--validator is required";
    return error.empty();
}

// The service key of a provider name: a display name, a key, or a key with a "-N" suffix
// (the city vote's "ip-api-2"); empty for none.
std::string ServiceKeyOf(const std::string& name) {
    for (const auto& s : GeoServices::All())
        if (s.displayName == name || s.key == name) return s.key;
    size_t dash = name.rfind('-');
    bool numbered = dash != std::string::npos && dash + 1 < name.size() &&
                    std::all_of(name.begin() + static_cast<std::ptrdiff_t>(dash) + 1, name.end(),
                                [](char c) { return c >= '0' && c <= '9'; });
    return numbered ? ServiceKeyOf(name.substr(0, dash)) : std::string();
}

void AddService(Outcome& out, const std::string& providerName) {
    std::string key = ServiceKeyOf(providerName);
    if (!key.empty() && std::find(out.services.begin(), out.services.end(), key) == out.services.end())
        out.services.push_back(key);
}

// A float as the number a reader expects: 0.935f prints 0.935, not 0.9350000023841858.
double Readable(float value) { return std::stod(fmt::format("{}", value)); }

const char* Decision(bool blocked) { return blocked ? "blocked" : "allowed"; }

void Fail(Outcome& out) {
    out.reached = true;
    out.decision = "failed";
}

// ---- one start per validator: each creates its object and fills the outcome when it ends ----

void StartBlocker(Outcome& out) {
    using locationblocker::MultiAPILocationBlocker;
    auto* blocker = engine::GameObject::Create("LocationBlocker")->AddComponent<MultiAPILocationBlocker>();
    // The blocker starts its first check at its first frame.
    blocker->OnCheckComplete.AddListener(
        [&out, blocker](const std::string& decision, const std::optional<locationblocker::LocationData>& location,
                        bool blocked) {
            out.reached = true;
            out.decision = decision;
            out.blocked = blocked;
            for (const auto& name : blocker->successfulAPIs) AddService(out, name);
            if (!location) return;
            out.city = location->city.value_or("");
            // A consensus counts the answers that named the agreed city and region.
            if (decision != "blocked" && decision != "allowed") return;
            auto same = [&](const auto& entry) {
                return entry.second.city.value_or("") == location->city.value_or("") &&
                       entry.second.region.value_or("") == location->region.value_or("");
            };
            out.votes = static_cast<int>(std::count_if(blocker->apiResults.begin(), blocker->apiResults.end(), same));
        });
}

void StartPrecise(Outcome& out) {
    using precise::PreciseGeoValidator;
    auto* validator = engine::GameObject::Create("GeoValidator")->AddComponent<PreciseGeoValidator>();
    // Providers whose success count grows during this run are the ones that answered.
    auto before = std::make_shared<std::map<std::string, int>>();
    for (const auto& p : validator->apiProviders) (*before)[p.name] = p.successCount;
    validator->OnVerificationComplete.AddListener([&out, validator, before](const precise::GeoLocationResult& r) {
        out.reached = true;
        out.decision = Decision(r.isBlocked);
        out.city = r.normalizedCity;
        out.confidence = Readable(r.confidence);
        out.votes = r.consensusCount;
        out.blocked = r.isBlocked;
        for (const auto& p : validator->apiProviders)
            if (p.successCount > (*before)[p.name]) AddService(out, p.name);
    });
    validator->OnVerificationFailed.AddListener([&out](const std::string&) { Fail(out); });
    validator->StartGeoValidation();
}

// The city vote reports only through its hooks, so the tool listens by overriding them.
class CityVoteCheck : public cityvote::IPLocationAndBlock {
public:
    Outcome* out = nullptr;

protected:
    void OnLocationFailed() override { Fail(*out); }
    void OnCityBlocked(const std::string& city) override { Finish(city, true); }
    void OnCityNormal(const std::string& city) override { Finish(city, false); }

private:
    void Finish(const std::string& city, bool blocked) {
        out->reached = true;
        out->decision = Decision(blocked);
        out->city = city;
        out->blocked = blocked;
        const auto& names = validCityResults();
        out->votes = static_cast<int>(std::count(names.begin(), names.end(), city));
        // An endpoint answered when its entry holds a city rather than one of the states.
        for (const auto& [endpoint, entry] : allApiResults())
            if (entry != "待请求" && entry != "请求中..." && entry != "解析无城市" && !entry.starts_with("请求失败"))
                AddService(*out, endpoint);
    }
};

void StartVote(Outcome& out) {
    // Checks by itself at its first frame.
    engine::GameObject::Create("IPLocationAndBlock")->AddComponent<CityVoteCheck>([&out](CityVoteCheck& c) {
        c.out = &out;
    });
}

void StartEnhanced(Outcome& out) {
    using enhanced::EnhancedIPService;
    auto* service = engine::GameObject::Create("EnhancedIPService")->AddComponent<EnhancedIPService>();
    service->OnLocationReceived = [&out, service](const enhanced::LocationData& d) {
        out.reached = true;
        out.decision = Decision(d.isBlocked);
        out.city = d.originalCity;  // the real city, whatever the display strategy shows
        out.blocked = d.isBlocked;
        AddService(out, service->answeredBy());
    };
    service->OnLocationFailed = [&out](const std::string&) { Fail(out); };
    service->GetLocation();
}

void StartCompat2019(Outcome& out) {
    using compat2019::Compat2019IPValidator;
    auto* validator = engine::GameObject::Create("Compat2019IPValidator")->AddComponent<Compat2019IPValidator>();
    validator->OnConsensusReached.AddListener([&out, validator](const compat2019::MultiAPIVerification& r) {
        out.reached = true;
        out.decision = Decision(r.isBlocked);
        out.city = r.city;
        out.confidence = Readable(r.confidence);
        out.votes = r.voteCount;
        out.blocked = r.isBlocked;
        for (const auto& detail : validator->currentResults) AddService(out, detail.source);
    });
    validator->OnVerificationFailed.AddListener([&out](const std::string&) { Fail(out); });
    validator->StartVerification();
}

using Starter = void (*)(Outcome&);

Starter FindStarter(const std::string& validator) {
    static const std::map<std::string, Starter> starters = {{"blocker", StartBlocker},   {"precise", StartPrecise},
                                                            {"vote", StartVote},         {"enhanced", StartEnhanced},
                                                            {"compat2019", StartCompat2019}};
    auto it = starters.find(validator);
    return it == starters.end() ? nullptr : it->second;
}

std::string OutcomeLine(const std::string& validator, const Outcome& out) {
    nlohmann::ordered_json line;
    line["validator"] = validator;
    line["decision"] = out.reached ? out.decision : "failed";
    line["city"] = out.city && !out.city->empty() ? nlohmann::ordered_json(*out.city) : nullptr;
    line["confidence"] = out.confidence ? nlohmann::ordered_json(*out.confidence) : nullptr;
    line["votes"] = out.votes ? nlohmann::ordered_json(*out.votes) : nullptr;
    line["blocked"] = out.blocked;
    line["services"] = out.services;
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Steps frames until the outcome is there; the runtime is shut down afterwards, so that the
// validators store what they keep at their end.
Outcome Run(Starter start, float dt) {
    Outcome out;
    engine::Runtime runtime;
    runtime.AddSystem(std::make_shared<engine::HttpSystem>(kSettleLimit));
    start(out);
    for (int frame = 0; frame < kMaxFrames && !out.reached; ++frame) runtime.Frame(dt);
    runtime.Shutdown();
    return out;
}

int Refuse(const std::string& error) {
    std::fprintf(stderr, "geocheck: %s\n%s", error.c_str(), kUsage);
    return 2;
}

}  // namespace

int RunGeoCheckTool(int argc, char** argv) {
    Options options;
    std::string error;
    if (!ParseOptions(argc, argv, options, error)) return Refuse(error);
    Starter start = FindStarter(options.validator);
    if (!start) return Refuse("unknown validator " + options.validator);
    for (const auto& service : options.services)
        if (!GeoServices::ApplyOverride(service, &error)) return Refuse("--service " + service + ": " + error);
    if (!options.dataDir.empty()) engine::Application::setPersistentDataPath(options.dataDir);
    // Its store shares the game's settings file: never while a game (or another check) holds it.
    engine::DataFolderLock folderLock(engine::Application::persistentDataPath());
    if (!folderLock.refusal().empty()) {
        std::fprintf(stderr, "geocheck: %s\n", folderLock.refusal().c_str());
        return 1;
    }
    engine::Settings::Open(engine::Application::persistentDataPath());

    Outcome out = Run(start, options.dt);
    engine::Settings::Close();
    std::cout << OutcomeLine(options.validator, out) << std::endl;
    return out.reached ? 0 : 1;
}

}  // namespace app
