/*
 * Builds the JSON bodies that the tests' local servers hand back, so a test picks the city, and
 * for one service the region, while the other fields stay fixed. The arguments are spliced into
 * raw string literals without escaping, so they must not hold a quote or backslash. The two
 * failure bodies take no arguments and are plain constants.
 */
#pragma once
// Answers as the four services of the Compat2019 validator send them.
#include <string>

namespace compat2019::testanswers {

// IP-API with lang=zh-CN&fields=status,country,regionName,city,query.
inline std::string IpApi(const std::string& city, const std::string& region = "北京市") {
    return R"({"status":"success","country":"中国","regionName":")" + region + R"(","city":")" + city +
           R"(","query":"123.112.0.1"})";
}
inline const char* kIpApiFailure = R"({"status":"fail","message":"reserved range","query":"127.0.0.1"})";

// The region stays Zhejiang whatever city is passed, so a city of that province keeps the answer
// consistent.
inline std::string IpapiCo(const std::string& city) {
    return R"({"ip":"115.236.0.1","network":"115.236.0.0/16","version":"IPv4","city":")" + city +
           R"(","region":"Zhejiang","region_code":"ZJ","country":"CN","country_name":"China","country_code":"CN",)"
           R"("latitude":29.8782,"longitude":121.5495,"timezone":"Asia/Shanghai","org":"CHINANET-BACKBONE"})";
}
inline const char* kIpapiRateLimited =
    R"({"error":true,"reason":"RateLimited","message":"Visit https://ipapi.co/ratelimited/ for details"})";

// MyIP names the country only.
inline std::string MyIp() { return R"({"ip":"123.112.0.1","country":"China","cc":"CN"})"; }

inline std::string IpInfo(const std::string& city) {
    return R"({"ip":"123.139.0.1","city":")" + city +
           R"(","region":"Shaanxi","country":"CN","loc":"34.2583,108.9286",)"
           R"("org":"AS4837 CHINA UNICOM China169 Backbone","timezone":"Asia/Shanghai",)"
           R"("readme":"https://ipinfo.io/missingauth"})";
}

}  // namespace compat2019::testanswers
