/*
 * Runs a real validator against local HTTP servers, with game time stepped by hand. SetUp opens a
 * settings store in a fresh folder and points the service addresses at the fixture's servers. A
 * test then registers answers, builds a validator with Make and calls Verify, which steps frames
 * until the validator is idle; what it announced is then in events. The settings store, the
 * service addresses and the frame-time cap are shared by the whole process, so TearDown closes or
 * resets them for the next test.
 */
#pragma once
// A frame loop, a data folder and one local server per geolocation service for tests of the
// precise validator, plus answers in each service's own format.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/http/HttpSystem.h"
#include "engine/platform/Application.h"
#include "engine/settings/Settings.h"
#include "regiongate/common/GeoServices.h"
#include "regiongate/precise/PreciseGeoValidator.h"
#include "regiongate/precise/ProviderRequests.h"
#include "support/LocalHttpServer.h"

namespace precise::testing {

using testsupport::LocalHttpServer;
using testsupport::Reply;

// Answers as each service sends them.
inline std::string IpApiAnswer(const std::string& city, const std::string& region = "北京市") {
    // The names are pasted into the JSON unescaped, here and in the builders below, so a quote or
    // backslash in a city would make the answer invalid. This is the one builder whose region can
    // be chosen too.
    return R"({"status":"success","country":"中国","countryCode":"CN","region":"BJ","regionName":")" + region +
           R"(","city":")" + city +
           R"(","district":"","zip":"","lat":39.9042,"lon":116.4074,"timezone":"Asia/Shanghai",)"
           R"("isp":"China Unicom Beijing","org":"","as":"AS4808 China Unicom","query":"123.112.0.1"})";
}
inline std::string IpapiCoAnswer(const std::string& city) {
    // The "country" field holds the code here, while the ip-api answer has the full name under the
    // same key.
    return R"({"ip":"123.112.0.1","network":"123.112.0.0/13","version":"IPv4","city":")" + city +
           R"(","region":"Beijing","region_code":"BJ","country":"CN","country_name":"China","country_code":"CN",)"
           R"("country_code_iso3":"CHN","country_capital":"Beijing","country_tld":".cn","continent_code":"AS",)"
           R"("in_eu":false,"postal":null,"latitude":39.9042,"longitude":116.4074,"timezone":"Asia/Shanghai",)"
           R"("utc_offset":"+0800","country_calling_code":"+86","currency":"CNY","asn":"AS4808",)"
           R"("org":"China Unicom Beijing Province Network"})";
}
inline std::string IpInfoAnswer(const std::string& city) {
    // The position is a single "latitude,longitude" string, and the country comes only as a code
    // with no name beside it.
    return R"({"ip":"123.112.0.1","city":")" + city +
           R"(","region":"Beijing","country":"CN","loc":"39.9075,116.3972",)"
           R"("org":"AS4808 China Unicom Beijing Province Network","postal":"100000","timezone":"Asia/Shanghai",)"
           R"("readme":"https://ipinfo.io/missingauth"})";
}
inline std::string FreeIpApiAnswer(const std::string& city) {
    // City and region sit under cityName and regionName instead of the shorter keys.
    return R"({"ipVersion":4,"ipAddress":"123.112.0.1","latitude":39.9075,"longitude":116.397,)"
           R"("countryName":"China","countryCode":"CN","timeZone":"+08:00","zipCode":"100000","cityName":")" +
           city + R"(","regionName":"Beijing","isProxy":false,"continent":"Asia","continentCode":"AS"})";
}
inline std::string IpGeolocationAnswer(const std::string& city) {
    // Latitude and longitude are quoted strings here, not numbers, and the region is under
    // state_prov.
    return R"({"ip":"8.8.8.8","continent_code":"AS","continent_name":"Asia","country_code2":"CN",)"
           R"("country_code3":"CHN","country_name":"China","state_prov":"Beijing","district":"","city":")" +
           city + R"(","zipcode":"100000","latitude":"39.90420","longitude":"116.40740","is_eu":false})";
}

// Every event of one validator, in order.
struct EventLog {
    // Order is kept within a list but not between them: a failure can't be placed before or after
    // a progress step from this record.
    std::vector<GeoLocationResult> completed;
    std::vector<std::string> failed;
    std::vector<std::pair<float, std::string>> progress;

    // The listeners hold this, so the log must stay in place and outlive the validator it listens
    // to.
    void Listen(PreciseGeoValidator& v) {
        v.OnVerificationComplete.AddListener([this](const GeoLocationResult& r) { completed.push_back(r); });
        v.OnVerificationFailed.AddListener([this](const std::string& e) { failed.push_back(e); });
        v.OnVerificationProgress.AddListener([this](float p, const std::string& s) { progress.emplace_back(p, s); });
    }
    // Progress isn't counted, so a single finished verification that announced one end gives 1.
    int outcomes() const { return static_cast<int>(completed.size() + failed.size()); }
};

class PreciseGeoFixture : public ::testing::Test {
protected:
    // Path and server of each service the validator asks.
    struct Service {
        // The key is the name GeoServices knows the service by. The server pointer refers to a
        // member of the fixture and owns nothing.
        const char* key;
        const char* path;
        LocalHttpServer* server;
    };

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("bw-precise-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir);
        // Has to be set before Make, because a new validator takes its data folder from here.
        engine::Application::setPersistentDataPath(dir);
        ASSERT_TRUE(engine::Settings::Open(dir));
        savedMaxDelta = engine::Time::maximumDeltaTime;
        engine::Time::maximumDeltaTime = 60;  // large frames step game time quickly
        runtime.AddSystem(std::make_shared<engine::HttpSystem>(std::chrono::milliseconds(400)));
        for (const auto& s : services()) ASSERT_TRUE(regiongate::GeoServices::SetBase(s.key, s.server->base()));
    }

    void TearDown() override {
        // Goes first: a validator saves its records, and its log file if asked, when it is
        // destroyed, and that needs the settings store and the folder still to be there.
        runtime.DestroyAllNow();
        engine::Time::maximumDeltaTime = savedMaxDelta;
        regiongate::GeoServices::Reset();
        engine::Settings::Close();
        std::filesystem::remove_all(dir);
    }

    // Two services use the same path "/json/", which doesn't clash because they have separate
    // servers. Note that ipinfo's path has no closing slash.
    std::vector<Service> services() {
        return {{"ip-api", "/json/", &ipApi},
                {"ipapi", "/json/", &ipapiCo},
                {"ipinfo", "/json", &ipInfo},
                {"freeipapi", "/api/json", &freeIpApi},
                {"ipgeolocation", "/ipgeo", &ipGeolocation}};
    }

    // The four keyless services answer with these cities in their own formats.
    void AnswerCities(const std::string& a, const std::string& b, const std::string& c, const std::string& d) {
        // The arguments go to ip-api, ipapi, ipinfo and freeipapi in that order, so
        // AnswerCities("北京", "北京", "上海", "北京") makes ipinfo the odd one out. The ipgeolocation
        // server gets no route from this.
        ipApi.Route("/json/", Reply::Json(IpApiAnswer(a)));
        ipapiCo.Route("/json/", Reply::Json(IpapiCoAnswer(b)));
        ipInfo.Route("/json", Reply::Json(IpInfoAnswer(c)));
        freeIpApi.Route("/api/json", Reply::Json(FreeIpApiAnswer(d)));
    }
    // Gives the same reply on the five servers, ipgeolocation included, which suits replies whose
    // format doesn't matter, such as errors.
    void AnswerAll(const Reply& reply) {
        for (const auto& s : services()) s.server->Route(s.path, reply);
    }
    int RequestCount() {
        int n = 0;
        for (const auto& s : services()) n += static_cast<int>(s.server->Requests().size());
        return n;
    }

    // The setup function runs inside AddComponent, so providers and flags it sets are in place
    // when the validator's start-up reads them. Changing them on the returned pointer is too late
    // for that.
    PreciseGeoValidator* Make(const std::function<void(PreciseGeoValidator&)>& setup = {}) {
        auto* v =
            engine::GameObject::Create("GeoValidator")->AddComponent<PreciseGeoValidator>([&](PreciseGeoValidator& p) {
                if (setup) setup(p);
            });
        // Listening begins once AddComponent has returned, so an event raised during start-up
        // would not be recorded.
        events.Listen(*v);
        return v;
    }

    // Runs frames until the validator is idle again; the frames run, or -1.
    int RunUntilIdle(PreciseGeoValidator* v, float dt = 0.25f, int maxFrames = 400) {
        // A frame runs before the flag is looked at, so the result is at least 1 even for a
        // validator that was already idle. The defaults allow 400 frames of 0.25 seconds, or 100
        // seconds of game time.
        for (int frames = 1; frames <= maxFrames; ++frames) {
            runtime.Frame(dt);
            if (!v->isVerificationInProgress) return frames;
        }
        return -1;
    }
    // Starts a verification and runs it to its end.
    int Verify(PreciseGeoValidator* v, std::optional<std::string> ip = std::nullopt, float dt = 0.25f) {
        // The frame limit isn't passed on, so it stays at 400 whatever dt is; a larger dt covers
        // more game time in the same number of frames.
        v->StartGeoValidation(std::move(ip));
        return RunUntilIdle(v, dt);
    }

    // Declared before runtime, and so destroyed after it: the servers are still there while the
    // HTTP system is taken down.
    LocalHttpServer ipApi, ipapiCo, ipInfo, freeIpApi, ipGeolocation;
    engine::Runtime runtime;
    std::filesystem::path dir;
    float savedMaxDelta = 0;
    EventLog events;
};

// One provider of the generic reader at a local server, for tests of one request.
inline APIProvider LocalProvider(const std::string& name, const LocalHttpServer& server, const std::string& path,
                                 int maxRetries = 0, float weight = 1) {
    // The provider carries the server's own URL, so it doesn't depend on the addresses set in
    // GeoServices. The two-second timeout keeps a test of a silent server short.
    APIProvider p;
    p.name = name;
    p.urlTemplate = server.Url(path);
    p.responseParser = "GENERIC";
    p.maxRetries = maxRetries;
    p.weight = weight;
    p.timeoutSeconds = 2;
    return p;
}

}  // namespace precise::testing
