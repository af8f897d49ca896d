#include "engine/settings/SettingsDatabase.h"

#include <sqlite3.h>

#include <cctype>
#include <cerrno>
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

// Why a row read as a string is not one, in words for a log line.
std::string WhyNotText(sqlite3_stmt* row) {
    switch (sqlite3_column_int(row, 0)) {
        case static_cast<int>(Kind::Int): return "it is stored as an integer";
        case static_cast<int>(Kind::Float): return "it is stored as a number";
        case static_cast<int>(Kind::String): return "its stored text is damaged";
        default: return "it is stored with an unknown type " + std::to_string(sqlite3_column_int(row, 0));
    }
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

bool IsPermissionErrno(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// What the last failure on db means for the player's settings, in words: the log line and the
// on-screen notice say this rather than SQLite's terse text.
SettingsDatabase::Failure Describe(sqlite3* db) {
    using Problem = SettingsDatabase::Problem;
    const int code = sqlite3_extended_errcode(db);
    switch (code) {
        case SQLITE_BUSY_SNAPSHOT: return {Problem::Busy, "another program changed the settings file after this game read it"};
        case SQLITE_READONLY_DIRECTORY:
        case SQLITE_READONLY_CANTINIT:
        case SQLITE_READONLY_CANTLOCK: return {Problem::ReadOnly, "the folder of the settings file is read-only"};
        default: break;
    }
    const int error = sqlite3_system_errno(db);
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return {Problem::Busy, "another program holds the settings file locked"};
        case SQLITE_FULL: return {Problem::DiskFull, "the disk is full"};
        case SQLITE_READONLY: return {Problem::ReadOnly, "the settings file is read-only"};
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
            if (error == ENOSPC) return {Problem::DiskFull, "the disk is full"};
            if (error == EROFS) return {Problem::ReadOnly, "the medium is read-only"};
            if (error == EACCES || error == EPERM) return {Problem::NoPermission, "permission denied"};
            if (error != 0) return {Problem::Other, std::string(sqlite3_errmsg(db)) + " (" + std::strerror(error) + ")"};
            if ((code & 0xff) == SQLITE_IOERR)
                return {Problem::Other, "the settings file could not be written (disk I/O error)"};
            break;
        default: break;
    }
    return {Problem::Other, sqlite3_errmsg(db)};
}

// A file path as an SQLite URI, so that ATTACH can add options such as mode=ro.
std::string FileUri(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || std::strchr("/._-~", c)) {
            uri += static_cast<char>(c);
            continue;
        }
        uri += '%';
        uri += kHex[c >> 4];
        uri += kHex[c & 15];
    }
    return uri;
}
}  // namespace

static_assert(std::is_same_v<std::variant_alternative_t<static_cast<int>(Kind::Int), SettingsDatabase::Value>, int>);
static_assert(std::is_same_v<std::variant_alternative_t<static_cast<int>(Kind::Float), SettingsDatabase::Value>, float>);
static_assert(std::is_same_v<std::variant_alternative_t<static_cast<int>(Kind::String), SettingsDatabase::Value>, std::string>);

bool SettingsDatabase::OpenError::IsPermissionProblem() const {
    if (code == SQLITE_READONLY) return true;
    return (code == SQLITE_CANTOPEN || code == SQLITE_IOERR || code == SQLITE_PERM) && IsPermissionErrno(systemError);
}

bool SettingsDatabase::OpenError::FileIsBad() const {
    if (IsPermissionProblem()) return false;
    switch (code) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_CANTOPEN:
        case SQLITE_IOERR:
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
    const bool inMemory = path == ":memory:";
    sqlite3* db = nullptr;
    // URIs only in memory, where CopyReadableFrom attaches a file read-only by one.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | (inMemory ? SQLITE_OPEN_URI : 0);
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    db_.reset(db);
    if (rc != SQLITE_OK) {
        if (!db) throw OpenError(rc, sqlite3_errstr(rc), 0, Problem::Other);
        Fail();
    }
    // SQLite quietly opens a file it may not write read-only; every save would then fail.
    if (sqlite3_db_readonly(db_.get(), "main") == 1)
        throw OpenError(SQLITE_READONLY, "the settings file is read-only", 0, Problem::ReadOnly);
    Configure(inMemory);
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
        throw OpenError(SQLITE_CORRUPT, std::string("integrity check failed: ") + (verdict ? verdict : "?"), 0,
                        Problem::Other);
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
    // World records are megabytes. Read through a memory map, a 10 MB one comes in faster on a
    // freshly opened store and on one long open alike (BM_MmapWorldRecordRead_* in bench/).
    sqlite3_exec(db_.get(), "PRAGMA mmap_size=268435456", nullptr, nullptr, nullptr);
}

void SettingsDatabase::Fail() {
    Failure failure = Describe(db_.get());
    throw OpenError(sqlite3_errcode(db_.get()), failure.text, sqlite3_system_errno(db_.get()), failure.problem);
}

SettingsDatabase::Statement SettingsDatabase::Prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (rc != SQLITE_OK) Fail();
    return Statement(statement);
}

void SettingsDatabase::Report(const char* action) {
    lastFailure_ = Describe(db_.get());
    Debug::LogError(std::string("Settings: could not ") + action + ": " + lastFailure_.text);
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
    // Another program committed after this transaction first read. Nothing is written in it
    // yet (it would hold the write lock otherwise), so starting afresh loses nothing.
    if (rc == SQLITE_BUSY && sqlite3_extended_errcode(db_.get()) == SQLITE_BUSY_SNAPSHOT &&
        sqlite3_txn_state(db_.get(), "main") == SQLITE_TXN_READ) {
        sqlite3_reset(statement);
        if (Exec("ROLLBACK", "restart a transaction") && Exec("BEGIN", "begin a transaction")) rc = sqlite3_step(statement);
    }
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

std::optional<SettingsDatabase::StoredText> SettingsDatabase::GetText(const std::string& key) {
    BindKey(get_.get(), key);
    int rc = sqlite3_step(get_.get());
    std::optional<StoredText> stored;
    if (rc == SQLITE_ROW) {
        stored.emplace();
        auto value = ReadValue(get_.get());
        if (value && std::holds_alternative<std::string>(*value)) {
            stored->text = std::get<std::string>(std::move(*value));
        } else {
            stored->unreadable = WhyNotText(get_.get());
            if (const auto* raw = reinterpret_cast<const char*>(sqlite3_column_text(get_.get(), 1)))
                stored->text.assign(raw, static_cast<std::size_t>(sqlite3_column_bytes(get_.get(), 1)));
        }
    } else if (rc != SQLITE_DONE) {
        Report("read a setting");
    }
    sqlite3_reset(get_.get());
    return stored;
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

int SettingsDatabase::CopyReadableFrom(const std::string& path) {
    Statement attach;
    try {
        attach = Prepare("ATTACH DATABASE ?1 AS source");
    } catch (const OpenError& e) {
        lastFailure_ = {e.problem, e.what()};
        return -1;
    }
    if (!Exec("COMMIT", "commit the settings")) return -1;  // ATTACH cannot run inside a transaction
    int copied = -1;
    // Read-only first; a file whose write-ahead log cannot be opened is read as it stands.
    for (const char* options : {"?mode=ro", "?immutable=1"}) {
        const std::string uri = FileUri(path) + options;
        sqlite3_reset(attach.get());
        sqlite3_bind_text64(attach.get(), 1, uri.data(), uri.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        if (sqlite3_step(attach.get()) != SQLITE_DONE) continue;
        if (sqlite3_exec(db_.get(), "INSERT OR REPLACE INTO main.settings SELECT key, type, value FROM source.settings",
                         nullptr, nullptr, nullptr) == SQLITE_OK)
            copied = sqlite3_changes(db_.get());
        else
            lastFailure_ = Describe(db_.get());
        sqlite3_exec(db_.get(), "DETACH DATABASE source", nullptr, nullptr, nullptr);
        if (copied >= 0) break;
    }
    Exec("BEGIN", "begin a transaction");
    return copied;
}

bool SettingsDatabase::Flush() {
    if (!Exec("COMMIT", "save the settings")) {
        ReopenTransactionIfLost();
        return false;
    }
    return Exec("BEGIN", "begin a transaction");
}

}  // namespace engine
