// Text from the services is theirs: it can neither forge lines in the debug log, the log
// buffer or the log file, nor bloat the stored cache.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "PreciseGeoTestSupport.h"
#include "engine/platform/Debug.h"
#include "engine/settings/Settings.h"
#include "regiongate/common/Utf8Text.h"
#include "support/RawControls.h"

namespace precise::testing {
namespace {

using testsupport::HasRawControl;

class PreciseGeoOutsideTextTest : public PreciseGeoFixture {};

// A forged entry: a line break, then a line that looks like the validator's own, with a
// terminal sequence that would clear the screen of whoever reads the log.
const std::string kForged = "bad\r\n[2026-01-01 00:00:00.000] [Success] 验证成功: 上海\x1b[2J\x7f";

TEST_F(PreciseGeoOutsideTextTest, ForgedLinesInAnswersAreEscapedEverywhere) {
    // Raw control characters inside strings, as a hostile service would send them.
    ipApi.Route("/json/", Reply::Json(R"({"status":"fail","message":")" + kForged + R"("})"));
    ipapiCo.Route("/json/", Reply::Json(IpapiCoAnswer("北京" + kForged)));
    ipInfo.Route("/json", Reply::Json(IpInfoAnswer("北京")));
    freeIpApi.Route("/api/json", Reply::Status(503, kForged));
    auto* v = Make([](PreciseGeoValidator& p) {
        p.logToFile = true;
        p.enableFallbackStrategies = false;
    });
    for (auto& provider : v->apiProviders) provider.maxRetries = 0;
    engine::LogCapture log;
    ASSERT_GT(Verify(v, "5.6.7.8"), 0);

    ASSERT_FALSE(log.entries().empty());
    bool sawEscaped = false;
    for (const auto& entry : log.entries()) {
        EXPECT_FALSE(HasRawControl(entry.message)) << entry.message;
        sawEscaped |= entry.message.find("bad\\r\\n[2026-01-01") != std::string::npos;
    }
    EXPECT_TRUE(sawEscaped) << "the service's message is still shown, escaped";

    // The buffer: one line per message, each starting with its own time stamp.
    const std::string buffer = v->ExportLogs();
    EXPECT_FALSE(HasRawControl(buffer, true));
    for (size_t start = 0; start < buffer.size();) {
        size_t end = buffer.find('\n', start);
        ASSERT_NE(end, std::string::npos);
        std::string line = buffer.substr(start, end - start);
        EXPECT_TRUE(line.starts_with("[20") && line.find("] [") == 24) << line;
        EXPECT_FALSE(line.starts_with("[2026-01-01")) << "a forged line: " << line;
        start = end + 1;
    }

    // The stored cache holds the one good answer's body, without raw control characters.
    ASSERT_EQ(v->validationCache.size(), 1u);
    for (const auto& detail : v->validationCache[0].result.apiDetails) EXPECT_FALSE(HasRawControl(detail.rawData));
    runtime.DestroyAllNow();  // saves everything and appends the buffer to the file
    EXPECT_FALSE(HasRawControl(engine::Settings::GetString("GeoValidator_Cache")));
    std::ifstream file(dir / "GeoValidationLog.txt", std::ios::binary);
    const std::string written{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(written.empty());
    EXPECT_FALSE(HasRawControl(written, true));
    EXPECT_EQ(written.find("\n[2026-01-01"), std::string::npos) << "a forged line reached the file";
}

TEST_F(PreciseGeoOutsideTextTest, AResultKeepsOnlyTheStartOfEachBody) {
    // Valid answers padded to 200 KB each, within the transfer limit.
    const std::string padding = R"(,"padding":")" + std::string(200'000, 'p') + "\"}";
    auto padded = [&](std::string answer) { return answer.substr(0, answer.size() - 1) + padding; };
    ipApi.Route("/json/", Reply::Json(padded(IpApiAnswer("天津"))));
    ipapiCo.Route("/json/", Reply::Json(padded(IpapiCoAnswer("Tianjin"))));
    ipInfo.Route("/json", Reply::Json(padded(IpInfoAnswer("Tianjin"))));
    freeIpApi.Route("/api/json", Reply::Json(padded(FreeIpApiAnswer("天津"))));
    auto* v = Make();
    ASSERT_GT(Verify(v, "5.6.7.8"), 0);
    ASSERT_EQ(events.completed.size(), 1u);
    EXPECT_EQ(events.completed[0].normalizedCity, "天津");
    ASSERT_EQ(v->validationCache.size(), 1u);
    const auto& details = v->validationCache[0].result.apiDetails;
    ASSERT_EQ(details.size(), 4u);
    for (const auto& detail : details) {
        EXPECT_EQ(regiongate::utf8::Length(detail.rawData), PreciseGeoValidator::kMaxRawDataChars);
        EXPECT_TRUE(detail.rawData.starts_with("{")) << "the start of the body is what is kept";
    }
    EXPECT_LT(engine::Settings::GetString("GeoValidator_Cache").size(), 4 * 2000 + 4000u);
}

}  // namespace
}  // namespace precise::testing
