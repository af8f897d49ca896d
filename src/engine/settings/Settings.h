#pragma once
// The persistent key-value store of ints, floats and strings: one SQLite file,
// "settings.db" in the data folder. Changes are visible at once and reach the disk
// at Save (or Close); a crash loses at most the changes since then, never part of a
// value. Used before Open, the store is a private in-memory one.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/settings/SettingsDatabase.h"

namespace engine {

class Settings {
public:
    using Problem = SettingsDatabase::Problem;
    using Failure = SettingsDatabase::Failure;

    // Opens (or creates) dataDir/settings.db, closing any store open before. A file
    // that is not a usable database is logged, moved aside to settings.db.bad-<time>
    // and replaced by an empty one. A file this user may not write (permissions, a
    // read-only medium) is left untouched: what can be read from it is copied into memory
    // and nothing is saved this run. False when no file could be opened for writing; the
    // store is then in memory for this run and Save fails, saying why.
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

    // For a caller that must not take a value it cannot read for a missing one (a save
    // record): absent only when the key is. A value stored as an int or float, or damaged,
    // comes back as text with `unreadable` saying why, so that it can be kept aside.
    using StoredText = SettingsDatabase::StoredText;
    static std::optional<StoredText> GetText(const std::string& key);

    // Each replaces whatever the key held, whatever its type. False (and logged) on failure.
    static bool SetInt(const std::string& key, int value);
    static bool SetFloat(const std::string& key, float value);
    static bool SetString(const std::string& key, const std::string& value);
    static bool DeleteKey(const std::string& key);
    static bool DeleteAll();
    // Moves on with every change (and at Open and Close), so that a reader may keep what it
    // read until it moves.
    static uint64_t Revision();

    // For a large text that is slow to make (a world record): `make` runs at the next Save or
    // SaveInBackground, and what it returns is stored under key before that save commits. Until
    // then the key reads as it did. `make` must own what it reads: it may run on another thread.
    static void SetStringLater(const std::string& key, std::function<std::string()> make);

    // Writes every change so far to disk, waiting first for a background save. False (and
    // logged) when it cannot, and always while IsNotSaving.
    static bool Save();
    // As Save, on the store's writer thread: returns at once. A later Save, SaveInBackground,
    // Close or Open, and a change to a key it is writing, wait for it; ints, floats and whether a
    // key exists read without waiting. Its failure comes from TakeBackgroundFailure.
    static void SaveInBackground();
    // Why the last background save failed, once it has ended; asked again, nothing. Never waits.
    static std::optional<Failure> TakeBackgroundFailure();
    // True when Open could not get a file it may write: changes last only this run.
    static bool IsNotSaving();
    // Why the last change or Save failed, or why nothing is saved this run: its kind, for a
    // message in the player's language, and in words ("the disk is full"); none and empty
    // while nothing went wrong.
    static Failure LastFailure();
    static std::string LastError();
};

}  // namespace engine
