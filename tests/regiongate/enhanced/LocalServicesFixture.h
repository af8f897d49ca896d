#pragma once
// A frame loop with HTTP, a fresh data folder and settings store, and one local server per
// geolocation service, for tests of the enhanced service and the Compat2019 validator.
// Services must be pointed at their servers before a validator is created, because the
// validators take their addresses when they are constructed.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/http/HttpSystem.h"
#include "engine/platform/Application.h"
#include "engine/settings/Settings.h"
#include "regiongate/common/GeoServices.h"
#include "support/LocalHttpServer.h"

namespace geotest {

using testsupport::LocalHttpServer;
using testsupport::Reply;

class LocalServicesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("bw-geo-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir);
        engine::Application::setPersistentDataPath(dir);
        ASSERT_TRUE(engine::Settings::Open(dir));
        savedMaxDelta = engine::Time::maximumDeltaTime;
        engine::Time::maximumDeltaTime = 60;  // large frames step game time quickly
        runtime = std::make_unique<engine::Runtime>();
        runtime->AddSystem(std::make_shared<engine::HttpSystem>(SettleLimit()));
    }

    void TearDown() override {
        runtime.reset();
        engine::Time::maximumDeltaTime = savedMaxDelta;
        regiongate::GeoServices::Reset();
        engine::Settings::Close();
        std::filesystem::remove_all(dir);
    }

    // How long a frame waits for transfers in flight; answers ready within it arrive in the
    // frame they were asked for.
    virtual std::chrono::milliseconds SettleLimit() const { return std::chrono::seconds(5); }

    // The local server standing in for the service, created and pointed at on first use.
    LocalHttpServer& Server(const std::string& key) {
        auto& slot = servers[key];
        if (!slot) {
            slot = std::make_unique<LocalHttpServer>();
            EXPECT_TRUE(regiongate::GeoServices::SetBase(key, slot->base())) << key;
        }
        return *slot;
    }
    int Requests(const std::string& key) { return static_cast<int>(Server(key).Requests().size()); }

    // Frames of `dt` game seconds until `done` holds; the frames run, or -1.
    int RunUntil(const std::function<bool()>& done, float dt = 0.25f, int maxFrames = 400) {
        for (int frames = 1; frames <= maxFrames; ++frames) {
            runtime->Frame(dt);
            if (done()) return frames;
        }
        return -1;
    }
    void Frames(int n, float dt = 0.25f) {
        for (int i = 0; i < n; ++i) runtime->Frame(dt);
    }

    std::map<std::string, std::unique_ptr<LocalHttpServer>> servers;
    std::unique_ptr<engine::Runtime> runtime;
    std::filesystem::path dir;
    float savedMaxDelta = 0;
};

}  // namespace geotest
