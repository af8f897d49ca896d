#include "engine/settings/Settings.h"

#include <atomic>
#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/platform/Debug.h"
#include "engine/settings/SettingsDatabase.h"

namespace engine {
namespace {
constexpr const char* kFileName = "settings.db";
constexpr const char* kInMemory = ":memory:";

using Problem = SettingsDatabase::Problem;
using Failure = SettingsDatabase::Failure;
using Later = std::map<std::string, std::function<std::string()>>;

// What a key holds, for the reads a frame makes every frame: they must not wait while a
// background save holds the store. A text is only marked, not kept (a world is megabytes).
struct Text {};
using Cached = std::variant<std::monostate, int, float, Text>;  // monostate: absent

struct State {
    std::mutex mutex;  // the database and notSaving; the writer holds it while it stores
    std::unique_ptr<SettingsDatabase> db;
    bool fileBacked = false;
    // Why this run's changes cannot reach the disk; Problem::None while they can.
    Failure notSaving;
    // Read every frame: atomic, so that it never waits for the store's lock.
    std::atomic<uint64_t> revision = 0;

    // Changed only while mutex is held too, so it agrees with the database.
    std::mutex cacheMutex;
    std::unordered_map<std::string, Cached> cache;

    // Taken by the callers' thread only, never by the writer, so joining it under this lock is safe.
    std::mutex front;
    Later later;                   // made and stored at the next save
    std::thread writer;            // the background save, while joinable
    std::set<std::string> writing; // the keys it stores

    std::mutex resultMutex;
    std::optional<Failure> backgroundFailure;

    // A program that ends without Close still lets the write finish rather than abort.
    ~State() {
        if (writer.joinable()) writer.join();
    }
};

State& TheState() {
    static State state;
    return state;
}

// The caller holds state.front.
void JoinWriter(State& state) {
    if (state.writer.joinable()) state.writer.join();
    state.writing.clear();
}

// Waits for the background save when it stores key, so that a newer change is not overwritten.
void WaitIfWriting(const std::string& key) {
    State& state = TheState();
    std::lock_guard front(state.front);
    if (state.writing.count(key) != 0) JoinWriter(state);
    state.later.erase(key);  // a direct change is newer than a value still to be made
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

Cached ToCached(const std::optional<SettingsDatabase::Value>& value) {
    if (!value) return std::monostate{};
    if (const int* i = std::get_if<int>(&*value)) return *i;
    if (const float* f = std::get_if<float>(&*value)) return *f;
    return Text{};
}

std::optional<Cached> CacheFind(const std::string& key) {
    State& state = TheState();
    std::lock_guard lock(state.cacheMutex);
    auto it = state.cache.find(key);
    if (it == state.cache.end()) return std::nullopt;
    return it->second;
}

// The callers hold state.mutex.
void CachePut(const std::string& key, Cached value) {
    State& state = TheState();
    std::lock_guard lock(state.cacheMutex);
    state.cache[key] = value;
}
void CacheClear() {
    State& state = TheState();
    std::lock_guard lock(state.cacheMutex);
    state.cache.clear();
}

// A value that exists but cannot be read counts as present, as HasKey says.
Cached ReadCached(SettingsDatabase& db, const std::string& key) {
    if (!db.Has(key)) return std::monostate{};
    auto value = db.Get(key);
    return value ? ToCached(value) : Cached{Text{}};
}

// Ints, floats and presence come from the cache, so only a first read of a key can wait for a
// background save; a miss reads the store and fills the cache.
Cached Lookup(const std::string& key) {
    if (auto hit = CacheFind(key)) return *hit;
    return WithStore(Cached{}, [&](SettingsDatabase& db) {
        Cached found = ReadCached(db, key);
        CachePut(key, found);
        return found;
    });
}

template <class T>
T Read(const std::string& key, const T& defaultValue) {
    Cached found = Lookup(key);
    return std::holds_alternative<T>(found) ? std::get<T>(found) : defaultValue;
}

// Runs a change under the store; a failed one may have rolled back earlier changes, so the
// cache starts afresh.
template <class Change>
bool Write(const std::string& key, Cached after, Change&& change) {
    WaitIfWriting(key);
    return WithStore(false, [&](SettingsDatabase& db) {
        ++TheState().revision;  // counted whether or not it takes
        bool ok = change(db);
        if (ok) CachePut(key, after);
        else CacheClear();
        return ok;
    });
}

std::optional<Failure> StoreAndCommit(SettingsDatabase& db, const std::vector<std::pair<std::string, std::string>>& texts,
                                      const Failure& notSaving) {
    for (const auto& [key, text] : texts) {
        ++TheState().revision;
        if (db.Set(key, text)) {
            CachePut(key, Text{});
            continue;
        }
        CacheClear();
        return db.LastFailure();
    }
    if (notSaving.problem != Problem::None) return notSaving;
    if (db.Flush()) return std::nullopt;
    CacheClear();
    return db.LastFailure();
}

// Makes the later values (outside the store's lock: it is the slow part), stores them and
// commits. The failure, if any.
std::optional<Failure> SaveLater(const Later& later) {
    std::vector<std::pair<std::string, std::string>> texts;
    try {
        for (const auto& [key, make] : later) texts.emplace_back(key, make());
    } catch (const std::exception& e) {
        Debug::LogError(std::string("Settings: a value to save could not be made: ") + e.what());
        return Failure{Problem::Other, e.what()};
    }
    State& state = TheState();
    std::lock_guard lock(state.mutex);
    SettingsDatabase* db = Db(state);
    if (db == nullptr) return Failure{Problem::Other, "there is no settings store"};
    return StoreAndCommit(*db, texts, state.notSaving);
}

// Waits for the background save, then makes, stores and commits what is still to be made, here.
std::optional<Failure> FinishSaving() {
    State& state = TheState();
    std::lock_guard front(state.front);
    JoinWriter(state);
    Later later = std::exchange(state.later, {});
    if (later.empty()) return std::nullopt;
    return SaveLater(later);
}
}  // namespace

bool Settings::Open(const std::filesystem::path& dataDir) {
    FinishSaving();
    State& state = TheState();
    std::lock_guard lock(state.mutex);
    ++state.revision;
    state.db.reset();
    CacheClear();
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    Opened opened = OpenSettingsFile(dataDir / kFileName);
    state.db = std::move(opened.db);
    state.notSaving = std::move(opened.notSaving);
    state.fileBacked = state.notSaving.problem == Problem::None;
    return state.fileBacked;
}

void Settings::Close() {
    FinishSaving();
    State& state = TheState();
    std::lock_guard lock(state.mutex);
    ++state.revision;
    state.db.reset();
    CacheClear();
    state.fileBacked = false;
    state.notSaving = {};
}

bool Settings::IsOpen() {
    State& state = TheState();
    std::lock_guard lock(state.mutex);
    return state.fileBacked;
}

bool Settings::HasKey(const std::string& key) { return !std::holds_alternative<std::monostate>(Lookup(key)); }

int Settings::GetInt(const std::string& key, int defaultValue) { return Read(key, defaultValue); }
float Settings::GetFloat(const std::string& key, float defaultValue) { return Read(key, defaultValue); }
std::string Settings::GetString(const std::string& key, const std::string& defaultValue) {
    return WithStore(defaultValue, [&](SettingsDatabase& db) {
        auto value = db.Get(key);
        if (!value || !std::holds_alternative<std::string>(*value)) return defaultValue;
        return std::get<std::string>(std::move(*value));
    });
}

std::optional<Settings::StoredText> Settings::GetText(const std::string& key) {
    return WithStore(std::optional<StoredText>(), [&](SettingsDatabase& db) { return db.GetText(key); });
}

bool Settings::SetInt(const std::string& key, int value) {
    return Write(key, value, [&](SettingsDatabase& db) { return db.Set(key, value); });
}
bool Settings::SetFloat(const std::string& key, float value) {
    return Write(key, value, [&](SettingsDatabase& db) { return db.Set(key, value); });
}
bool Settings::SetString(const std::string& key, const std::string& value) {
    return Write(key, Text{}, [&](SettingsDatabase& db) { return db.Set(key, value); });
}
bool Settings::DeleteKey(const std::string& key) {
    return Write(key, std::monostate{}, [&](SettingsDatabase& db) { return db.Delete(key); });
}
bool Settings::DeleteAll() {
    State& state = TheState();
    {
        std::lock_guard front(state.front);
        JoinWriter(state);
        state.later.clear();
    }
    return WithStore(false, [](SettingsDatabase& db) {
        ++TheState().revision;
        CacheClear();
        return db.DeleteAll();
    });
}

uint64_t Settings::Revision() { return TheState().revision; }

void Settings::SetStringLater(const std::string& key, std::function<std::string()> make) {
    State& state = TheState();
    std::lock_guard front(state.front);
    state.later[key] = std::move(make);
}

bool Settings::Save() {
    State& state = TheState();
    std::lock_guard front(state.front);
    JoinWriter(state);
    return !SaveLater(std::exchange(state.later, {})).has_value();
}

void Settings::SaveInBackground() {
    State& state = TheState();
    std::lock_guard front(state.front);
    JoinWriter(state);
    auto later = std::make_shared<Later>(std::exchange(state.later, {}));
    for (const auto& entry : *later) state.writing.insert(entry.first);
    auto write = [later] {
        auto failure = SaveLater(*later);
        if (!failure) return;
        State& s = TheState();
        std::lock_guard lock(s.resultMutex);
        s.backgroundFailure = std::move(failure);
    };
    try {
        state.writer = std::thread(write);
    } catch (const std::system_error& e) {
        Debug::LogWarning(std::string("Settings: no writer thread (") + e.what() + "); saving now");
        write();
    }
}

std::optional<Settings::Failure> Settings::TakeBackgroundFailure() {
    State& state = TheState();
    std::lock_guard lock(state.resultMutex);
    return std::exchange(state.backgroundFailure, std::nullopt);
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
