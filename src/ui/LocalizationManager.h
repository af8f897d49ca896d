#pragma once
// The keyed text table "My/lang" (one `key=中文=English` per line) and the chosen language,
// remembered under "lang". Every text a player reads comes from here.
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

class LocalizationManager {
public:
    static constexpr const char* chinese = "zh";
    static constexpr const char* english = "en";

    // Made on first use: reads the table, stores a first "lang" when none is stored yet
    // ("en" on the overseas channel, else "zh"), then takes the stored language.
    static LocalizationManager& GetInstance();
    // Forgets the shared manager; the next use reads the table and "lang" again (a new data folder).
    static void ResetInstance();
    // Stores "lang" when it is not stored yet: "en" on the channel "overseas", else "zh".
    static void StoreFirstLanguage(const std::string& channel);

    std::string language = chinese;
    std::unordered_map<std::string, std::string> dic1;  // Chinese
    std::unordered_map<std::string, std::string> dic2;  // English

    // Makes `lan` the language of every text and stores it under "lang".
    void setLang(const std::string& lan);
    // Chinese when the language is "zh", English for any other; empty when the key is missing.
    const std::string& GetValue(const std::string& key) const;
    bool HasKey(const std::string& key) const { return dic1.count(key) != 0; }

    // Adds the lines of a table. A line with fewer or more than three parts, an empty key or
    // a repeated key is logged with its line number and skipped; the other lines still load.
    void LoadTable(std::string_view text);

private:
    static inline std::unique_ptr<LocalizationManager> _instance;
};

// The text of `key` in the current language.
const std::string& Localize(const std::string& key);
// The name of a catalogue item ("木剑") as the player reads it: the table's "item.木剑", or the
// catalogue name itself when the table has none. Saves keep the catalogue name.
std::string LocalizeItem(const std::string& itemName);
// `pattern` with "{0}", "{1}", ... replaced by the arguments in order.
std::string FormatText(std::string pattern, std::initializer_list<std::string> args);
