#pragma once
// The persistent key-value store of ints, floats and strings: one SQLite file,
// "settings.db" in the data folder. Changes are visible at once and reach the disk
// at Save (or Close); a crash loses at most the changes since then, never part of a
// value. Used before Open, the store is a private in-memory one.
#include <filesystem>
#include <string>

namespace engine {

class Settings {
public:
    // Opens (or creates) dataDir/settings.db, closing any store open before. A file
    // that is not a usable database is logged, moved aside to settings.db.bad-<time>
    // and replaced by an empty one. False when no file could be opened; the store is
    // then in memory for this run.
    static bool Open(const std::filesystem::path& dataDir);
    // Saves and closes; later use starts a fresh in-memory store.
    static void Close();
    // True while a settings file (not the in-memory fallback) is open.
    static bool IsOpen();

    static bool HasKey(const std::string& key);
    // A key that is absent or holds another type reads as the default.
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");

    // Each replaces whatever the key held, whatever its type. False (and logged) on failure.
    static bool SetInt(const std::string& key, int value);
    static bool SetFloat(const std::string& key, float value);
    static bool SetString(const std::string& key, const std::string& value);
    static bool DeleteKey(const std::string& key);
    static bool DeleteAll();

    // Writes every change so far to disk.
    static bool Save();
};

}  // namespace engine
