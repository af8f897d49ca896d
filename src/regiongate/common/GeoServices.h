#pragma once
// Where the geolocation services live. Each service has a fixed key and display name and a
// configurable base address (scheme://host[:port]) taken from assets/config/geo_services.json,
// which command-line `--service KEY=BASE` options and tests override. A request address is
// the base followed by the path and query the validator gives, so an override to a local
// server keeps every path and query as they are.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace regiongate {

struct GeoService {
    std::string key;          // "ip-api", as used by --service
    std::string displayName;  // "IP-API.com": names in logs, statistics and weights
    std::string defaultBase;  // the real public address
};

class GeoServices {
public:
    // The ten services: ip-api, ipapi, ipinfo, freeipapi, ipgeolocation, ip-sb, ipwhois,
    // geoip-db, geolocation-db, myip.
    static const std::vector<GeoService>& All();
    static const GeoService* Find(std::string_view key);

    // The service's base address now in force (override, else file, else built-in default).
    static std::string Base(std::string_view key);
    // Base + pathAndQuery ("/json/?lang=zh-CN"); an unknown key gives empty text.
    static std::string Url(std::string_view key, std::string_view pathAndQuery);
    static std::string DisplayName(std::string_view key);

    // Replaces the base of one service; false (with a reason) for an unknown key or a base
    // that is not scheme://host[:port] with scheme http or https.
    static bool SetBase(std::string_view key, std::string_view base, std::string* error = nullptr);
    // Applies one "KEY=BASE" command-line argument.
    static bool ApplyOverride(std::string_view keyEqualsBase, std::string* error = nullptr);
    // Reads a configuration file of { "key": "base", ... }. Unknown keys and bad bases are
    // logged and skipped; false when the file is missing or not a JSON object.
    static bool LoadFile(const std::filesystem::path& path);
    // Drops every override and reloads the asset file.
    static void Reset();

    // The base with any trailing "/" removed, or absent when it is not a valid base.
    static std::optional<std::string> NormalizeBase(std::string_view base, std::string* error = nullptr);
};

}  // namespace regiongate
