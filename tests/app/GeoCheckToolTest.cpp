// End-to-end runs of `blockworld geocheck`, one per validator, with every service pointed at
// a local server by --service: the JSON line, the log lines before it and the exit code.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/DataFolderLock.h"
#include "regiongate/precise/PreciseGeoTestSupport.h"
#include "support/LocalHttpServer.h"

namespace {

using nlohmann::json;
using testsupport::LocalHttpServer;
using testsupport::Reply;

// Runs the geocheck command through the shell, with local HTTP servers playing the geolocation
// services, and collects the exit code and both output streams in a ToolRun. A test first creates
// its servers and their routes, since Run passes an override for just the servers that exist by
// then. Check is the usual way in and ExpectLine compares the printed result. The data folder
// stays the same within a test, so what one run stores there is seen by the next.
struct ToolRun {
    int exitCode = -1;
    std::vector<std::string> outLines;
    std::string err;
    json line;  // the last stdout line, parsed
};

// A file that cannot be opened reads as an empty string, so a run that wrote nothing shows up as
// missing output.
std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Single quotes keep every argument one word for the shell; the tests' arguments hold none.
std::string Quoted(const std::string& arg) { return "'" + arg + "'"; }

class GeoCheckToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("bw-geocheck-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir / "data");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Makes the server on first use and returns the same one afterwards, so a test can add routes
    // before a run and count the requests after it. The references stay valid because the map
    // holds pointers.
    LocalHttpServer& Server(const std::string& key) {
        auto& slot = servers[key];
        if (!slot) slot = std::make_unique<LocalHttpServer>();
        return *slot;
    }

    // Runs the program with every server made so far as a --service override.
    ToolRun Run(std::vector<std::string> args, bool withServices = true) {
        std::string command = Quoted(BLOCKWORLD_BINARY) + " geocheck";
        // A service without a server here gets no override, so a test should create one for each
        // service its validator may ask, even if it has nothing to answer.
        if (withServices)
            for (const auto& [key, server] : servers) args.insert(args.end(), {"--service", key + "=" + server->base()});
        for (const auto& a : args) command += " " + Quoted(a);
        // The streams go to separate files because the result line must stand alone on the output
        // while the log goes to the error stream. Each run overwrites the files of the last.
        command += " > " + Quoted((dir / "out").string()) + " 2> " + Quoted((dir / "err").string());
        ToolRun run;
        int status = std::system(command.c_str());
        // std::system returns a wait status, not the exit code: on Linux an exit with 1 arrives as
        // 256 and has to be unpacked. If the shell did not exit normally the result is -1, which
        // no test expects.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::stringstream out(Slurp(dir / "out"));
        for (std::string l; std::getline(out, l);) run.outLines.push_back(l);
        run.err = Slurp(dir / "err");
        // The last argument turns exceptions off, so text that is not JSON gives a discarded value
        // and ExpectLine can report the raw line. Without any output the member stays null.
        if (!run.outLines.empty()) run.line = json::parse(run.outLines.back(), nullptr, false);
        return run;
    }
    ToolRun Check(const std::string& validator) { return Run({"--validator", validator, "--data-dir", (dir / "data").string()}); }

    std::map<std::string, std::unique_ptr<LocalHttpServer>> servers;
    std::filesystem::path dir;
};

// The one line the tool prints, member by member in its order.
void ExpectLine(const ToolRun& run, const json& expected) {
    // A failed ASSERT leaves only this helper, and the calling test goes on with its own checks.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.outLines.size(), 1u) << "only the JSON line goes to the output";
    ASSERT_TRUE(run.line.is_object()) << run.outLines.back();
    std::vector<std::string> keys;
    // The plain json type sorts its members by name, so the printed order can be seen only by
    // parsing the line again into the ordered type.
    auto ordered = nlohmann::ordered_json::parse(run.outLines.back());
    for (const auto& [k, v] : ordered.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"validator", "decision", "city", "confidence", "votes", "blocked", "services"}));
    for (const auto& [k, v] : expected.items()) {
        // Only floating-point values such as the confidence get a tolerance; counts, text, lists
        // and null must match exactly.
        if (v.is_number_float())
            EXPECT_NEAR(run.line[k].get<double>(), v.get<double>(), 1e-6) << k;
        else
            EXPECT_EQ(run.line[k], v) << k;
    }
}

TEST_F(GeoCheckToolTest, ADataFolderAGameHoldsIsRefused) {
    // The test process itself holds the lock until the end of the test, so the tool, being another
    // process, finds the folder taken just as it would beside a running game.
    engine::DataFolderLock game(dir / "data");
    ASSERT_TRUE(game.held());
    ToolRun run = Check("blocker");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("geocheck: another game is running on the data folder " + (dir / "data").string()),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(run.outLines.empty());
}

TEST_F(GeoCheckToolTest, Blocker) {
    Server("geolocation-db")
        .Route("/json/", Reply::Json(R"({"country_code":"CN","country_name":"China","city":"Shanghai","postal":null,)"
                                     R"("latitude":31.2222,"longitude":121.4581,"IPv4":"101.80.0.1","state":"Shanghai"})"));
    ToolRun run = Check("blocker");
    // One endpoint never reaches the consensus of two, so the weighted vote decides.
    ExpectLine(run, {{"validator", "blocker"}, {"decision", "blocked_weighted"}, {"city", nullptr},
                     {"confidence", nullptr}, {"votes", nullptr}, {"blocked", true}, {"services", {"geolocation-db"}}});
    EXPECT_NE(run.err.find("[LocationBlocker] === 开始地理位置验证 ==="), std::string::npos) << run.err;
}

TEST_F(GeoCheckToolTest, Precise) {
    using namespace precise::testing;
    // One service names the city in Chinese and three in English, yet all four are expected to
    // count for the same city under its Chinese name.
    Server("ip-api").Route("/json/", Reply::Json(IpApiAnswer("北京")));
    Server("ipapi").Route("/json/", Reply::Json(IpapiCoAnswer("Beijing")));
    Server("ipinfo").Route("/json", Reply::Json(IpInfoAnswer("Beijing")));
    Server("freeipapi").Route("/api/json", Reply::Json(FreeIpApiAnswer("Beijing")));
    // This server has no route and answers 404, so it appears neither among the services nor in
    // the four votes.
    Server("ipgeolocation");
    ToolRun run = Check("precise");
    ExpectLine(run, {{"validator", "precise"}, {"decision", "blocked"}, {"city", "北京"}, {"confidence", 0.445625},
                     {"votes", 4}, {"blocked", true}, {"services", {"ip-api", "ipapi", "ipinfo", "freeipapi"}}});
    EXPECT_NE(run.err.find("[GeoValidator] 验证成功: 北京"), std::string::npos) << run.err;
}

TEST_F(GeoCheckToolTest, Vote) {
    // The first two answers write the same city with and without the suffix 市, and the third names
    // another city. The expected votes are 3, as many as the services listed, so the figure is not
    // the number of services that named the winner.
    Server("ip-api").Route("/json/", Reply::Json(R"({"status":"success","city":"上海"})"));
    Server("ipapi").Route("/json/", Reply::Json(R"({"ip":"101.80.0.1","city":"上海市","region":"上海"})"));
    Server("ip-sb").Route("/geoip", Reply::Json(R"({"ip":"101.80.0.1","city":"杭州","country":"中国"})"));
    // A service that refuses with 429 gives no city and is missing from the expected services.
    Server("ipwhois").Route("/json/", Reply::Status(429));
    Server("geoip-db").Route("/json/", Reply::Json(R"({"city":"Shanghai"})"));
    ToolRun run = Check("vote");
    ExpectLine(run, {{"validator", "vote"}, {"decision", "blocked"}, {"city", "上海"}, {"confidence", nullptr},
                     {"votes", 3}, {"blocked", true}, {"services", {"ip-api", "ipapi", "ip-sb"}}});
    EXPECT_NE(run.err.find("最终投票城市→上海"), std::string::npos) << run.err;
}

TEST_F(GeoCheckToolTest, Enhanced) {
    Server("ip-api").Route("/json/", Reply::Status(500));
    Server("ipapi").Route("/json/", Reply::Json(R"({"ip":"101.80.0.1","city":"上海市","region":"上海",)"
                                                R"("country_name":"China","latitude":31.2,"longitude":121.4})"));
    ToolRun run = Check("enhanced");
    // The result line keeps the city as the service sent it, 上海市, while the log checked below
    // shows the shorter display text 上海.
    ExpectLine(run, {{"validator", "enhanced"}, {"decision", "blocked"}, {"city", "上海市"}, {"confidence", nullptr},
                     {"votes", nullptr}, {"blocked", true}, {"services", {"ipapi"}}});
    // Server returns the existing server here, with the requests it recorded during the run.
    EXPECT_EQ(Server("ip-api").Requests().size(), 3u) << "three attempts before the next provider";
    EXPECT_NE(run.err.find("显示文本: 上海"), std::string::npos) << run.err;
}

TEST_F(GeoCheckToolTest, Compat2019AndItsCacheAcrossRuns) {
    Server("ip-api").Route("/json/", Reply::Json(R"({"status":"success","country":"中国","regionName":"浙江省",)"
                                                 R"("city":"杭州","query":"115.236.0.1"})"));
    // With the other three services down, the verdict rests on the single answer from ip-api, as
    // the expected services show.
    Server("ipapi").Route("/json/", Reply::Status(503));
    Server("myip").Route("/", Reply::Status(503));
    Server("ipinfo").Route("/json", Reply::Status(503));
    // The confidence 0.935 / 2 is 0.4675. The same object serves both runs, so the cached verdict
    // has to match the first in all but the services.
    json expected = {{"validator", "compat2019"}, {"decision", "blocked"}, {"city", "杭州"},
                     {"confidence", 0.935 / 2}, {"votes", 3}, {"blocked", true}, {"services", {"ip-api"}}};
    ToolRun first = Check("compat2019");
    ExpectLine(first, expected);
    EXPECT_NE(first.err.find("=== 验证结果 ==="), std::string::npos) << first.err;

    // The second run finds the consensus cached in the data folder and asks nobody.
    size_t asked = Server("ip-api").Requests().size();
    ToolRun second = Check("compat2019");
    // The list names the services that answered in this run, so a verdict from the cache comes
    // with an empty one.
    expected["services"] = json::array();
    ExpectLine(second, expected);
    EXPECT_NE(second.err.find("使用缓存验证结果"), std::string::npos) << second.err;
    EXPECT_EQ(Server("ip-api").Requests().size(), asked);
}

TEST_F(GeoCheckToolTest, AVerificationThatFailsStillEndsWithALine) {
    for (const char* key : {"ip-api", "ipapi", "myip", "ipinfo"}) Server(key);  // every path is unknown: 404
    // A failed verification is still a result: ExpectLine requires exit code 0, the decision reads
    // "failed" and nothing is blocked.
    ToolRun run = Check("compat2019");
    ExpectLine(run, {{"validator", "compat2019"}, {"decision", "failed"}, {"city", nullptr}, {"confidence", nullptr},
                     {"votes", nullptr}, {"blocked", false}, {"services", json::array()}});
    EXPECT_NE(run.err.find("验证失败: 所有API验证都失败了"), std::string::npos) << run.err;
}

TEST_F(GeoCheckToolTest, ABadCommandLineIsRefused) {
    // Each row has one mistake, so a row that passes points to the check that let it through. The
    // service rows cover an unknown key, another scheme and an address with a path and query; the
    // --dt rows cover zero and infinity.
    std::vector<std::vector<std::string>> cases = {
        {},
        {"--validator", "oracle"},
        {"--validator", "vote", "--service", "nowhere=http://127.0.0.1:1"},
        {"--validator", "vote", "--service", "ip-api=ftp://127.0.0.1"},
        {"--validator", "vote", "--service", "ip-api=http://127.0.0.1:1/path?q"},
        {"--validator", "vote", "--dt", "0"},
        {"--validator", "vote", "--dt", "inf"},
        {"--validator"},
        {"--validator", "vote", "--frobnicate", "1"},
    };
    for (const auto& args : cases) {
        // No overrides are added, so the command holds exactly what the row says.
        ToolRun run = Run(args, false);
        std::string shown;
        for (const auto& a : args) shown += a + " ";
        // A wrong command line exits with 2, unlike the 1 for a data folder that is in use.
        EXPECT_EQ(run.exitCode, 2) << shown;
        EXPECT_TRUE(run.outLines.empty()) << shown;
        EXPECT_NE(run.err.find("usage: blockworld geocheck"), std::string::npos) << shown;
    }
}

}  // namespace
