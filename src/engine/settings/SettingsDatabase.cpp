#include "engine/settings/SettingsDatabase.h"

#include <sqlite3.h>

#include <cstring>
#include <limits>

#include "engine/platform/Debug.h"

namespace engine {
namespace {
enum class Kind : int { Int = 0, Float = 1, String = 2 };

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";

// Reads the value column as the kind the type column names; absent when they disagree
// (a file edited by hand) so the caller falls back to its default.
std::optional<SettingsDatabase::Value> ReadValue(sqlite3_stmt* row) {
    int storage = sqlite3_column_type(row, 1);
    switch (static_cast<Kind>(sqlite3_column_int(row, 0))) {
        case Kind::Int:
            if (storage != SQLITE_INTEGER) return std::nullopt;
            return sqlite3_column_int(row, 1);
        case Kind::Float:
            // SQLite stores NaN as NULL.
            if (storage == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
            if (storage != SQLITE_FLOAT) return std::nullopt;
            return static_cast<float>(sqlite3_column_double(row, 1));
        case Kind::String: {
            if (storage != SQLITE_TEXT) return std::nullopt;
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
            return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(row, 1)));
        }
    }
    return std::nullopt;
}

void BindValue(sqlite3_stmt* statement, const SettingsDatabase::Value& value) {
    sqlite3_bind_int(statement, 2, static_cast<int>(value.index()));
    if (const int* i = std::get_if<int>(&value)) sqlite3_bind_int(statement, 3, *i);
    else if (const float* f = std::get_if<float>(&value)) sqlite3_bind_double(statement, 3, *f);
    else {
        const auto& s = std::get<std::string>(value);
        sqlite3_bind_text64(statement, 3, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
}

void BindKey(sqlite3_stmt* statement, const std::string& key) {
    sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
}
}  // namespace

static_assert(std::is_same_v<std::variant_alternative_t<static_cast<int>(Kind::Int), SettingsDatabase::Value>, int>);
static_assert(std::is_same_v<std::variant_alternative_t<static_cast<int>(Kind::Float), SettingsDatabase::Value>, float>);
static_assert(std::is_same_v<std::variant_alternative_t<static_cast<int>(Kind::String), SettingsDatabase::Value>, std::string>);

bool SettingsDatabase::OpenError::FileIsBad() const {
    switch (code) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_CANTOPEN:
        case SQLITE_IOERR:
        case SQLITE_PERM:
        case SQLITE_FORMAT:
        case SQLITE_ERROR:  // a foreign table of the same name
            return true;
        default:
            return false;
    }
}

void SettingsDatabase::Deleter::operator()(sqlite3* db) const { sqlite3_close(db); }
void SettingsDatabase::Deleter::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

SettingsDatabase::SettingsDatabase(const std::string& path) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db_.reset(db);
    if (rc != SQLITE_OK) throw OpenError(rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    Configure(path == ":memory:");
    if (sqlite3_exec(db_.get(), "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) Fail();
}

SettingsDatabase::~SettingsDatabase() {
    if (!sqlite3_get_autocommit(db_.get())) Exec("COMMIT", "commit the settings");
}

// Any failure here means the file cannot serve as our settings database. The checks
// that only read come first, so a file that is not ours is moved aside unchanged.
void SettingsDatabase::Configure(bool inMemory) {
    sqlite3_busy_timeout(db_.get(), 2000);
    auto check = Prepare("PRAGMA quick_check(1)");
    if (sqlite3_step(check.get()) != SQLITE_ROW) Fail();
    const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    if (verdict == nullptr || std::strcmp(verdict, "ok") != 0)
        throw OpenError(SQLITE_CORRUPT, std::string("integrity check failed: ") + (verdict ? verdict : "?"));
    check.reset();
    if (sqlite3_exec(db_.get(), kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) Fail();
    has_ = Prepare("SELECT 1 FROM settings WHERE key = ?1");
    get_ = Prepare("SELECT type, value FROM settings WHERE key = ?1");
    set_ = Prepare(
        "INSERT INTO settings(key, type, value) VALUES(?1, ?2, ?3) "
        "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
    delete_ = Prepare("DELETE FROM settings WHERE key = ?1");
    deleteAll_ = Prepare("DELETE FROM settings");

    auto mode = Prepare("PRAGMA journal_mode=WAL");
    if (sqlite3_step(mode.get()) != SQLITE_ROW) Fail();
    const auto* journal = reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0));
    if (!inMemory && (journal == nullptr || std::strcmp(journal, "wal") != 0))
        Debug::LogWarning(std::string("Settings: write-ahead log unavailable, using journal mode ") +
                          (journal ? journal : "?"));
    mode.reset();
    // Every flushed value must survive power loss as well as a killed process.
    if (sqlite3_exec(db_.get(), "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK) Fail();
    // World records are megabytes; reading them through a memory map is several times faster.
    sqlite3_exec(db_.get(), "PRAGMA mmap_size=268435456", nullptr, nullptr, nullptr);
}

void SettingsDatabase::Fail() { throw OpenError(sqlite3_errcode(db_.get()), sqlite3_errmsg(db_.get())); }

SettingsDatabase::Statement SettingsDatabase::Prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (rc != SQLITE_OK) throw OpenError(rc, sqlite3_errmsg(db_.get()));
    return Statement(statement);
}

void SettingsDatabase::Report(const char* action) {
    Debug::LogError(std::string("Settings: could not ") + action + ": " + sqlite3_errmsg(db_.get()));
}

// SQLite rolls a transaction back by itself after some errors (disk full, I/O);
// writes must not silently fall into autocommit mode afterwards.
void SettingsDatabase::ReopenTransactionIfLost() {
    if (!sqlite3_get_autocommit(db_.get())) return;
    Debug::LogError("Settings: changes since the last save were lost after an error");
    Exec("BEGIN", "begin a transaction");
}

bool SettingsDatabase::Run(sqlite3_stmt* statement, const char* action) {
    int rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE) Report(action);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (rc == SQLITE_DONE) return true;
    ReopenTransactionIfLost();
    return false;
}

bool SettingsDatabase::Exec(const char* sql, const char* action) {
    if (sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    Report(action);
    return false;
}

bool SettingsDatabase::Has(const std::string& key) {
    BindKey(has_.get(), key);
    int rc = sqlite3_step(has_.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) Report("read a setting");
    sqlite3_reset(has_.get());
    return rc == SQLITE_ROW;
}

std::optional<SettingsDatabase::Value> SettingsDatabase::Get(const std::string& key) {
    BindKey(get_.get(), key);
    int rc = sqlite3_step(get_.get());
    std::optional<Value> value;
    if (rc == SQLITE_ROW) value = ReadValue(get_.get());
    else if (rc != SQLITE_DONE) Report("read a setting");
    sqlite3_reset(get_.get());
    return value;
}

bool SettingsDatabase::Set(const std::string& key, const Value& value) {
    BindKey(set_.get(), key);
    BindValue(set_.get(), value);
    return Run(set_.get(), "store a setting");
}

bool SettingsDatabase::Delete(const std::string& key) {
    BindKey(delete_.get(), key);
    return Run(delete_.get(), "delete a setting");
}

bool SettingsDatabase::DeleteAll() { return Run(deleteAll_.get(), "delete all settings"); }

bool SettingsDatabase::Flush() {
    if (!Exec("COMMIT", "save the settings")) {
        ReopenTransactionIfLost();
        return false;
    }
    return Exec("BEGIN", "begin a transaction");
}

}  // namespace engine
