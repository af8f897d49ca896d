/*
 * Keeps one table of base addresses, keyed by service, and builds request addresses from it. The
 * table fills on first need: EnsureLoaded copies the built-in defaults, then lays the asset file
 * over them. File entries and KEY=BASE overrides both go through SetBase, so they meet the same
 * key check and NormalizeBase, and the latest write wins. Refusals come back as a false or absent
 * result with an optional reason; a refused file entry is logged and skipped while the rest still
 * apply.
 */
#include "regiongate/common/GeoServices.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "engine/platform/Debug.h"
#include "engine/platform/Resources.h"

namespace regiongate {
namespace {

struct State {
    bool loaded = false;
    // The transparent comparator std::less<> lets Base look up a string_view without building a
    // string.
    std::map<std::string, std::string, std::less<>> bases;
};

// A function-local static is built on first use, so the table also works when another file's
// static initialiser asks for it.
State& state() {
    static State s;
    return s;
}

bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

// The cast matters: isalnum is undefined for a negative char, which a non-ASCII byte can be.
bool IsHostChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-'; }

bool ValidHost(std::string_view host) {
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        return std::all_of(host.begin() + 1, host.end() - 1,
                           [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.'; });
    return !host.empty() && std::all_of(host.begin(), host.end(), IsHostChar);
}

bool ValidPort(std::string_view port) {
    // At most five digits keeps stoi below from overflowing; the range test then refuses 0 and
    // 65536 to 99999.
    if (port.empty() || port.size() > 5) return false;
    if (!std::all_of(port.begin(), port.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return false;
    int value = std::stoi(std::string(port));
    return value > 0 && value <= 65535;
}

void ApplyObject(const nlohmann::json& object, const std::string& source) {
    for (const auto& [key, value] : object.items()) {
        std::string why;
        if (!value.is_string()) why = "not a string";
        // An empty why means the value is a string. It must be tested first, since
        // get<std::string>() throws on another type.
        if (why.empty() && GeoServices::SetBase(key, value.get<std::string>(), &why)) continue;
        engine::Debug::LogWarning(source + ": service \"" + key + "\" skipped: " + why);
    }
}

bool LoadText(const std::string& text, const std::string& source) {
    // With exceptions turned off, a syntax error gives a discarded value, which is not an object,
    // so broken text and a top-level array take the same path.
    nlohmann::json object = nlohmann::json::parse(text, nullptr, false);
    if (!object.is_object()) {
        engine::Debug::LogWarning(source + ": not a JSON object; the built-in service addresses stay");
        return false;
    }
    ApplyObject(object, source);
    return true;
}

void EnsureLoaded() {
    State& s = state();
    if (s.loaded) return;
    // Must be set before the file is read: LoadText reaches SetBase, which calls EnsureLoaded
    // again and would otherwise recurse without end.
    s.loaded = true;
    for (const auto& service : GeoServices::All()) s.bases[service.key] = service.defaultBase;
    if (auto text = engine::Resources::LoadText("config/geo_services")) LoadText(*text, "config/geo_services.json");
}

}  // namespace

const std::vector<GeoService>& GeoServices::All() {
    static const std::vector<GeoService> services = {
        {"ip-api", "IP-API.com", "http://ip-api.com"},
        {"ipapi", "IPAPI.co", "https://ipapi.co"},
        {"ipinfo", "IPInfo.io", "https://ipinfo.io"},
        {"freeipapi", "FreeIPAPI", "https://freeipapi.com"},
        {"ipgeolocation", "IPGeolocation", "https://api.ipgeolocation.io"},
        {"ip-sb", "IP.SB", "https://api.ip.sb"},
        {"ipwhois", "ipwhois", "https://ipwhois.app"},
        {"geoip-db", "GeoIP-DB", "https://geoip-db.com"},
        {"geolocation-db", "geolocation-db", "https://geolocation-db.com"},
        {"myip", "MyIP.com", "https://api.myip.com"},
    };
    return services;
}

const GeoService* GeoServices::Find(std::string_view key) {
    for (const auto& s : All())
        if (s.key == key) return &s;
    return nullptr;
}

std::string GeoServices::Base(std::string_view key) {
    EnsureLoaded();
    auto it = state().bases.find(key);
    return it == state().bases.end() ? std::string() : it->second;
}

std::string GeoServices::Url(std::string_view key, std::string_view pathAndQuery) {
    std::string base = Base(key);
    // An unknown key stays empty text instead of turning into a bare path.
    return base.empty() ? base : base + std::string(pathAndQuery);
}

std::string GeoServices::DisplayName(std::string_view key) {
    const GeoService* s = Find(key);
    return s ? s->displayName : std::string();
}

std::optional<std::string> GeoServices::NormalizeBase(std::string_view base, std::string* error) {
    auto refuse = [error](const char* why) -> std::optional<std::string> {
        Fail(error, why);
        return std::nullopt;
    };
    // Trailing slashes go because the paths appended later bring their own leading one.
    std::string_view trimmed = base;
    while (trimmed.ends_with('/')) trimmed.remove_suffix(1);
    std::string_view rest = trimmed;
    if (rest.starts_with("http://"))
        rest.remove_prefix(7);
    else if (rest.starts_with("https://"))
        rest.remove_prefix(8);
    else
        return refuse("the scheme must be http:// or https://");
    // An IPv6 literal holds colons of its own; the port colon comes after its "]".
    size_t close = rest.starts_with('[') ? rest.find(']') : 0;
    // For "[a:b]:80" the bracket closes at 4 and the port colon is at 5, giving host "[a:b]" and
    // port "80". An unclosed "[" leaves no colon, so the whole rest is tested as the host and
    // refused.
    size_t colon = close == std::string_view::npos ? std::string_view::npos : rest.find(':', close);
    if (!ValidHost(rest.substr(0, colon))) return refuse("the host is missing or holds a path, query or user");
    if (colon != std::string_view::npos && !ValidPort(rest.substr(colon + 1)))
        return refuse("the port must be a number from 1 to 65535");
    return std::string(trimmed);
}

bool GeoServices::SetBase(std::string_view key, std::string_view base, std::string* error) {
    if (!Find(key)) return Fail(error, "unknown service key");
    auto normalized = NormalizeBase(base, error);
    if (!normalized) return false;
    // Loading comes before the write; a first load afterwards would put the default or the file's
    // base over this one.
    EnsureLoaded();
    state().bases[std::string(key)] = *normalized;
    return true;
}

bool GeoServices::ApplyOverride(std::string_view keyEqualsBase, std::string* error) {
    // Splits at the first "=", so a further one belongs to the base.
    size_t eq = keyEqualsBase.find('=');
    if (eq == std::string_view::npos) return Fail(error, "expected KEY=BASE");
    return SetBase(keyEqualsBase.substr(0, eq), keyEqualsBase.substr(eq + 1), error);
}

bool GeoServices::LoadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::Debug::LogWarning("Service configuration not found: " + path.string());
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    EnsureLoaded();
    return LoadText(text.str(), path.string());
}

void GeoServices::Reset() {
    // The fresh State has loaded unset, which makes EnsureLoaded run in full again.
    state() = State{};
    EnsureLoaded();
}

}  // namespace regiongate
