#pragma once
// One SQLite settings database: typed values by key, changes kept in an open
// transaction until Flush commits them, so a crash loses only unflushed changes and
// never leaves half a value.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SettingsDatabase {
public:
    using Value = std::variant<int, float, std::string>;

    // Why a database could not be opened; code is SQLite's primary result code.
    struct OpenError : std::runtime_error {
        OpenError(int code, const std::string& message) : std::runtime_error(message), code(code) {}
        int code;
        // The file itself is unusable (not a database, damaged, unreadable, foreign
        // schema), as opposed to a passing condition such as a lock held elsewhere.
        bool FileIsBad() const;
    };

    // Opens or creates the file (":memory:" for a private in-memory one), checks it,
    // prepares the statements and begins the first transaction. Throws OpenError.
    explicit SettingsDatabase(const std::string& path);
    // Commits what is pending.
    ~SettingsDatabase();
    SettingsDatabase(const SettingsDatabase&) = delete;
    SettingsDatabase& operator=(const SettingsDatabase&) = delete;

    bool Has(const std::string& key);
    // Absent when the key is unknown or the stored value cannot be read.
    std::optional<Value> Get(const std::string& key);
    // False (and logged) when SQLite refuses the change.
    bool Set(const std::string& key, const Value& value);
    bool Delete(const std::string& key);
    bool DeleteAll();
    // Commits the open transaction and begins the next one.
    bool Flush();

private:
    struct Deleter {
        void operator()(sqlite3* db) const;
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, Deleter>;

    void Configure(bool inMemory);
    [[noreturn]] void Fail();
    Statement Prepare(const char* sql);
    bool Run(sqlite3_stmt* statement, const char* action);
    bool Exec(const char* sql, const char* action);
    void Report(const char* action);
    void ReopenTransactionIfLost();

    // Declared first so that it closes after the statements are finalised.
    std::unique_ptr<sqlite3, Deleter> db_;
    Statement has_, get_, set_, delete_, deleteAll_;
};

}  // namespace engine
