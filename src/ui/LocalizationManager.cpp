/*
 * Loads a table of paired texts into two dictionaries and answers lookups from the one that
 * matches the current language. GetInstance builds the shared manager on first use: the table
 * first, then a stored language if there was none, then setLang with the stored value. Localize,
 * and through it LocalizeItem, goes by way of that instance, so the first text asked for triggers
 * the load.
 */
#include "ui/LocalizationManager.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/Debug.h"
#include "engine/platform/Resources.h"
#include "engine/settings/Settings.h"
#include "host/Constant.h"

namespace {

constexpr const char* kTable = "My/lang";

// The parts are views into the text of line, which must outlive them. Empty parts are kept: "a=b="
// gives "a", "b" and an empty third.
std::vector<std::string_view> Split(std::string_view line, char sep) {
    std::vector<std::string_view> parts;
    for (;;) {
        auto at = line.find(sep);
        parts.push_back(line.substr(0, at));
        if (at == std::string_view::npos) return parts;
        line.remove_prefix(at + 1);
    }
}

void SkipLine(size_t number, const std::string& why) {
    engine::Debug::LogWarning(std::string(kTable) + " 第" + std::to_string(number) + "行" + why + "，已跳过");
}

}  // namespace

LocalizationManager& LocalizationManager::GetInstance() {
    if (_instance) return *_instance;
    _instance = std::make_unique<LocalizationManager>();
    if (auto text = engine::Resources::LoadText(kTable)) _instance->LoadTable(*text);
    else engine::Debug::LogError(std::string("找不到文本表 ") + kTable);
    if (!engine::Settings::HasKey("lang")) {
        // A scene under construction has its bridge, not yet awake and registered.
        Constant* bridge = Constant::instance ? Constant::instance.get() : engine::FindObjectOfType<Constant>();
        StoreFirstLanguage(bridge ? bridge->getChannel() : "none");
    }
    _instance->setLang(engine::Settings::GetString("lang"));
    return *_instance;
}

void LocalizationManager::ResetInstance() { _instance.reset(); }

void LocalizationManager::StoreFirstLanguage(const std::string& channel) {
    if (!engine::Settings::HasKey("lang")) engine::Settings::SetString("lang", channel == "overseas" ? english : chinese);
}

void LocalizationManager::setLang(const std::string& lan) {
    language = lan;
    engine::Settings::SetString("lang", lan);
}

// kNone is static so that the reference returned for a missing key stays valid.
const std::string& LocalizationManager::GetValue(const std::string& key) const {
    static const std::string kNone;
    const auto& dic = language == chinese ? dic1 : dic2;
    auto it = dic.find(key);
    return it == dic.end() ? kNone : it->second;
}

void LocalizationManager::LoadTable(std::string_view text) {
    auto lines = Split(text, '\n');
    if (!lines.empty() && lines.back().empty()) lines.pop_back();  // the file's final line feed
    std::unordered_map<std::string, size_t> firstLine;
    for (size_t n = 0; n < lines.size(); ++n) {
        std::string_view line = lines[n];
        // Without this, a table with CR LF line ends would keep a carriage return at the end of
        // each English text.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        auto parts = Split(line, '=');
        size_t number = n + 1;
        if (parts.size() != 3) {
            SkipLine(number, parts.size() < 3 ? "不足三段（键=中文=英文）" : "多于三段（文本里不能有“=”）");
            continue;
        }
        std::string key(parts[0]);
        if (key.empty()) {
            SkipLine(number, "没有键");
            continue;
        }
        auto [it, added] = firstLine.emplace(key, number);
        // firstLine catches repeats within this table, and dic1 catches keys loaded by an earlier
        // call; only the former has a line number to report.
        if (!added || dic1.count(key)) {
            SkipLine(number, "的键“" + key + "”重复" + (added ? "" : "（第" + std::to_string(it->second) + "行已有）"));
            continue;
        }
        // Both dictionaries receive every accepted key, so HasKey can ask dic1 alone.
        dic1[key] = std::string(parts[1]);
        dic2[key] = std::string(parts[2]);
    }
}

const std::string& Localize(const std::string& key) { return LocalizationManager::GetInstance().GetValue(key); }

std::string LocalizeItem(const std::string& itemName) {
    const std::string& shown = Localize("item." + itemName);
    return shown.empty() ? itemName : shown;
}

// The search resumes behind the inserted text, so an argument that contains its own mark is not
// expanded again. "{0}/{1}" with "3" and "10" becomes "3/10".
std::string FormatText(std::string pattern, std::initializer_list<std::string> args) {
    size_t index = 0;
    for (const auto& arg : args) {
        std::string mark = "{" + std::to_string(index++) + "}";
        for (auto at = pattern.find(mark); at != std::string::npos; at = pattern.find(mark, at + arg.size()))
            pattern.replace(at, mark.size(), arg);
    }
    return pattern;
}
