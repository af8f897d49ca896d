#include "engine/settings/Settings.h"

#include <ctime>
#include <memory>
#include <mutex>
#include <system_error>

#include "engine/platform/Debug.h"
#include "engine/settings/SettingsDatabase.h"

namespace engine {
namespace {
constexpr const char* kFileName = "settings.db";
constexpr const char* kInMemory = ":memory:";

struct State {
    std::mutex mutex;
    std::unique_ptr<SettingsDatabase> db;
    bool fileBacked = false;
    uint64_t revision = 0;
    // Why this run's changes cannot reach the disk; Problem::None while they can.
    SettingsDatabase::Failure notSaving;
};

State& TheState() {
    static State state;
    return state;
}

std::unique_ptr<SettingsDatabase> OpenInMemory() {
    try {
        return std::make_unique<SettingsDatabase>(kInMemory);
    } catch (const SettingsDatabase::OpenError& e) {
        Debug::LogError(std::string("Settings: no in-memory store either: ") + e.what());
        return nullptr;
    }
}

// The store in use; opens the in-memory one on first use without Open.
SettingsDatabase* Db(State& state) {
    if (!state.db) state.db = OpenInMemory();
    return state.db.get();
}

// UTC, e.g. 20250102T030405Z.
std::string TimeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

bool Exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// Renames the file (and its write-ahead log and index, which belong to it) to an unused
// settings.db.bad-<time> name; the data is kept for whoever wants to look at it.
bool MoveAside(const std::filesystem::path& file, std::filesystem::path& aside) {
    std::string base = file.string() + ".bad-" + TimeStamp();
    aside = base;
    for (int n = 2; Exists(aside) || Exists(aside.string() + "-wal"); ++n) aside = base + "-" + std::to_string(n);
    std::error_code ec;
    std::filesystem::rename(file, aside, ec);
    if (ec) return false;
    for (const char* suffix : {"-wal", "-shm"}) {
        if (Exists(file.string() + suffix)) std::filesystem::rename(file.string() + suffix, aside.string() + suffix, ec);
    }
    return true;
}

using Problem = SettingsDatabase::Problem;

struct Opened {
    std::unique_ptr<SettingsDatabase> db;  // null: the in-memory store starts on first use
    SettingsDatabase::Failure notSaving;
};

// Nothing of this run will be saved, for this reason.
SettingsDatabase::Failure NotSaving(const std::string& what, const SettingsDatabase::OpenError& e) {
    std::string why = e.what();
    return {e.problem == Problem::None ? Problem::Other : e.problem, why.starts_with("the ") ? why : what + ": " + why};
}

// The file may be fine but this user cannot write it: leave it exactly as it is, play on
// with what can be read from it, and save nothing.
Opened ReadWithoutSaving(const std::filesystem::path& file, const SettingsDatabase::OpenError& e) {
    const std::string why = e.what();
    Opened opened{OpenInMemory(), NotSaving("the settings file cannot be written", e)};
    int copied = opened.db && Exists(file) ? opened.db->CopyReadableFrom(file.string()) : -1;
    std::string read = copied >= 0 ? "read " + std::to_string(copied) + " settings from it"
                       : Exists(file) ? "nothing could be read from it"
                                      : "there is none yet";
    Debug::LogError("Settings: " + file.string() + " cannot be written (" + why + "); the file is left untouched, " +
                    read + ", and the game plays on without saving");
    return opened;
}

Opened OpenSettingsFile(const std::filesystem::path& file) {
    try {
        return {std::make_unique<SettingsDatabase>(file.string()), {}};
    } catch (const SettingsDatabase::OpenError& e) {
        if (e.IsPermissionProblem()) return ReadWithoutSaving(file, e);
        if (!e.FileIsBad() || !Exists(file)) {
            Debug::LogError("Settings: cannot open " + file.string() + " (" + e.what() + "); settings will not be kept");
            return {nullptr, NotSaving("the settings file cannot be opened", e)};
        }
        std::filesystem::path aside;
        if (!MoveAside(file, aside)) {
            Debug::LogError("Settings: " + file.string() + " is unusable (" + e.what() +
                            ") and cannot be moved aside; settings will not be kept");
            return {nullptr, NotSaving("the settings file is unusable", e)};
        }
        Debug::LogError("Settings: " + file.string() + " is not a usable settings database (" + e.what() +
                        "); moved it to " + aside.string() + " and started with empty settings");
    }
    try {
        return {std::make_unique<SettingsDatabase>(file.string()), {}};
    } catch (const SettingsDatabase::OpenError& e) {
        Debug::LogError("Settings: cannot create " + file.string() + " (" + e.what() + "); settings will not be kept");
        return {nullptr, NotSaving("the settings file cannot be created", e)};
    }
}

// Runs one operation on the store in use; the fallback when there is none.
template <class Result, class Operation>
Result WithStore(Result fallback, Operation&& operation) {
    State& state = TheState();
    std::lock_guard lock(state.mutex);
    SettingsDatabase* db = Db(state);
    if (db == nullptr) return fallback;
    return operation(*db);
}

// Runs one change on the store in use (under its lock), counted whether or not it takes.
template <class Operation>
bool Change(Operation&& operation) {
    return WithStore(false, [&](SettingsDatabase& db) {
        ++TheState().revision;
        return operation(db);
    });
}

template <class T>
T Read(const std::string& key, const T& defaultValue) {
    return WithStore(defaultValue, [&](SettingsDatabase& db) {
        auto value = db.Get(key);
        if (!value || !std::holds_alternative<T>(*value)) return defaultValue;
        return std::get<T>(std::move(*value));
    });
}
}  // namespace

bool Settings::Open(const std::filesystem::path& dataDir) {
    State& state = TheState();
    std::lock_guard lock(state.mutex);
    ++state.revision;
    state.db.reset();
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    Opened opened = OpenSettingsFile(dataDir / kFileName);
    state.db = std::move(opened.db);
    state.notSaving = std::move(opened.notSaving);
    state.fileBacked = state.notSaving.problem == Problem::None;
    return state.fileBacked;
}

void Settings::Close() {
    State& state = TheState();
    std::lock_guard lock(state.mutex);
    ++state.revision;
    state.db.reset();
    state.fileBacked = false;
    state.notSaving = {};
}

bool Settings::IsOpen() {
    State& state = TheState();
    std::lock_guard lock(state.mutex);
    return state.fileBacked;
}

bool Settings::HasKey(const std::string& key) {
    return WithStore(false, [&](SettingsDatabase& db) { return db.Has(key); });
}

int Settings::GetInt(const std::string& key, int defaultValue) { return Read(key, defaultValue); }
float Settings::GetFloat(const std::string& key, float defaultValue) { return Read(key, defaultValue); }
std::string Settings::GetString(const std::string& key, const std::string& defaultValue) {
    return Read(key, defaultValue);
}

std::optional<Settings::StoredText> Settings::GetText(const std::string& key) {
    return WithStore(std::optional<StoredText>(), [&](SettingsDatabase& db) { return db.GetText(key); });
}

bool Settings::SetInt(const std::string& key, int value) {
    return Change([&](SettingsDatabase& db) { return db.Set(key, value); });
}
bool Settings::SetFloat(const std::string& key, float value) {
    return Change([&](SettingsDatabase& db) { return db.Set(key, value); });
}
bool Settings::SetString(const std::string& key, const std::string& value) {
    return Change([&](SettingsDatabase& db) { return db.Set(key, value); });
}
bool Settings::DeleteKey(const std::string& key) {
    return Change([&](SettingsDatabase& db) { return db.Delete(key); });
}
bool Settings::DeleteAll() {
    return Change([](SettingsDatabase& db) { return db.DeleteAll(); });
}
uint64_t Settings::Revision() {
    State& state = TheState();
    std::lock_guard lock(state.mutex);
    return state.revision;
}

bool Settings::Save() {
    if (IsNotSaving()) return false;
    return WithStore(false, [](SettingsDatabase& db) { return db.Flush(); });
}

bool Settings::IsNotSaving() {
    State& state = TheState();
    std::lock_guard lock(state.mutex);
    return state.notSaving.problem != Problem::None;
}

Settings::Failure Settings::LastFailure() {
    State& state = TheState();
    std::lock_guard lock(state.mutex);
    if (state.notSaving.problem != Problem::None) return state.notSaving;
    return state.db ? state.db->LastFailure() : Failure{};
}

std::string Settings::LastError() { return LastFailure().text; }

}  // namespace engine
