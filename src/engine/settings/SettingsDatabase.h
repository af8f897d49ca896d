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

    // What kind of trouble keeps changes from the disk, for a message in the player's language.
    enum class Problem { None, DiskFull, ReadOnly, NoPermission, Busy, Other };
    struct Failure {
        Problem problem = Problem::None;
        std::string text;  // in words, e.g. "the disk is full"
    };

    // Why a database could not be opened; code is SQLite's primary result code and
    // systemError the errno of the failed file operation (0 when none).
    struct OpenError : std::runtime_error {
        OpenError(int code, const std::string& message, int systemError, Problem problem)
            : std::runtime_error(message), code(code), systemError(systemError), problem(problem) {}
        int code;
        int systemError;
        Problem problem;
        // This user may not read or write the file or its folder (permissions, a read-only
        // medium); the file itself may be fine.
        bool IsPermissionProblem() const;
        // The file itself is unusable (not a database, damaged, foreign schema), as opposed
        // to a permission problem or a passing condition such as a lock held elsewhere.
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
    // The value under key as text however it was stored, with why it is not a readable text
    // (empty when it is one); absent when the key is unknown. For callers that must not take a
    // value they cannot read for a missing one.
    struct StoredText {
        std::string text;
        std::string unreadable;
    };
    std::optional<StoredText> GetText(const std::string& key);
    // False (and logged) when SQLite refuses the change.
    bool Set(const std::string& key, const Value& value);
    bool Delete(const std::string& key);
    bool DeleteAll();
    // Commits the open transaction and begins the next one.
    bool Flush();
    // What went wrong last; Problem::None while nothing has.
    const Failure& LastFailure() const { return lastFailure_; }

    // For a private in-memory database: copies in every setting of the file at path that can
    // be read, opening it read-only and changing nothing. The number copied, or -1 when the
    // file could not be read at all.
    int CopyReadableFrom(const std::string& path);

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
    Failure lastFailure_;
};

}  // namespace engine
