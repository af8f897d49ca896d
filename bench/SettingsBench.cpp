// Settings store against a bare SQLite loop doing the same work in the same run: each
// Settings benchmark reports ratio_to_sqlite (its rate over the reference's rate).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <stdlib.h>

#include "engine/settings/Settings.h"

namespace {
namespace fs = std::filesystem;
using engine::Settings;

constexpr int kBatchRows = 1000;  // writes per commit, and reads per iteration
constexpr int kFlushRows = 50;    // writes that are each committed on their own
const std::string kBigValue(8 << 20, 'w');  // about the size of a saved world

fs::path MakeTempDir() {
    std::string pattern = (fs::temp_directory_path() / "bw-settings-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

const std::vector<std::string>& Keys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        for (int i = 0; i < kBatchRows; ++i) k.push_back("key" + std::to_string(i));
        return k;
    }();
    return keys;
}

// Rows per second of each reference case, filled when the reference runs first.
std::map<std::string, double>& ReferenceRates() {
    static std::map<std::string, double> rates;
    return rates;
}

class Stopwatch {
public:
    double Seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

void Finish(benchmark::State& state, const std::string& name, int rowsPerIteration, double seconds, bool reference) {
    double rows = static_cast<double>(rowsPerIteration) * static_cast<double>(state.iterations());
    state.SetItemsProcessed(static_cast<int64_t>(rows));
    double rate = rows / seconds;
    if (reference) {
        ReferenceRates()[name] = rate;
        return;
    }
    auto found = ReferenceRates().find(name);
    if (found != ReferenceRates().end()) state.counters["ratio_to_sqlite"] = rate / found->second;
}

// The reference: one SQLite file with the store's pragmas, table and upsert.
class Reference {
public:
    Reference() : dir_(MakeTempDir()) {
        sqlite3_open((dir_ / "ref.db").c_str(), &db_);
        sqlite3_exec(db_,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                     "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db_,
                           "INSERT INTO settings(key, type, value) VALUES(?1, ?2, ?3) "
                           "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                           -1, &insert_, nullptr);
        sqlite3_prepare_v2(db_, "SELECT type, value FROM settings WHERE key = ?1", -1, &select_, nullptr);
    }
    ~Reference() {
        sqlite3_finalize(insert_);
        sqlite3_finalize(select_);
        sqlite3_close(db_);
        fs::remove_all(dir_);
    }
    void Exec(const char* sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
    void Insert(const std::string& key, int value) {
        sqlite3_bind_text(insert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(insert_, 2, 0);
        sqlite3_bind_int(insert_, 3, value);
        sqlite3_step(insert_);
        sqlite3_reset(insert_);
    }
    void InsertText(const std::string& key, const std::string& value) {
        sqlite3_bind_text(insert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(insert_, 2, 2);
        sqlite3_bind_text64(insert_, 3, value.data(), value.size(), SQLITE_STATIC, SQLITE_UTF8);
        sqlite3_step(insert_);
        sqlite3_reset(insert_);
    }
    int Select(const std::string& key) {
        sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        int value = sqlite3_step(select_) == SQLITE_ROW ? sqlite3_column_int(select_, 1) : 0;
        sqlite3_reset(select_);
        return value;
    }

private:
    fs::path dir_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
};

class OpenSettings {
public:
    OpenSettings() : dir_(MakeTempDir()) { Settings::Open(dir_); }
    ~OpenSettings() {
        Settings::Close();
        fs::remove_all(dir_);
    }

private:
    fs::path dir_;
};

void BM_SqliteWriteBatch(benchmark::State& state) {
    Reference ref;
    Stopwatch watch;
    for (auto _ : state) {
        ref.Exec("BEGIN");
        for (int i = 0; i < kBatchRows; ++i) ref.Insert(Keys()[i], i);
        ref.Exec("COMMIT");
    }
    Finish(state, "write batch", kBatchRows, watch.Seconds(), true);
}

void BM_SettingsWriteBatch(benchmark::State& state) {
    OpenSettings open;
    Stopwatch watch;
    for (auto _ : state) {
        for (int i = 0; i < kBatchRows; ++i) Settings::SetInt(Keys()[i], i);
        Settings::Save();
    }
    Finish(state, "write batch", kBatchRows, watch.Seconds(), false);
}

void BM_SqliteWriteEachCommitted(benchmark::State& state) {
    Reference ref;
    Stopwatch watch;
    for (auto _ : state)
        for (int i = 0; i < kFlushRows; ++i) ref.Insert(Keys()[i], i);  // autocommit: one commit each
    Finish(state, "write each flushed", kFlushRows, watch.Seconds(), true);
}

void BM_SettingsWriteEachFlushed(benchmark::State& state) {
    OpenSettings open;
    Stopwatch watch;
    for (auto _ : state) {
        for (int i = 0; i < kFlushRows; ++i) {
            Settings::SetInt(Keys()[i], i);
            Settings::Save();
        }
    }
    Finish(state, "write each flushed", kFlushRows, watch.Seconds(), false);
}

void BM_SqliteRead(benchmark::State& state) {
    Reference ref;
    ref.Exec("BEGIN");
    for (int i = 0; i < kBatchRows; ++i) ref.Insert(Keys()[i], i);
    ref.Exec("COMMIT");
    Stopwatch watch;
    for (auto _ : state)
        for (int i = 0; i < kBatchRows; ++i) benchmark::DoNotOptimize(ref.Select(Keys()[i]));
    Finish(state, "read", kBatchRows, watch.Seconds(), true);
}

void BM_SettingsRead(benchmark::State& state) {
    OpenSettings open;
    for (int i = 0; i < kBatchRows; ++i) Settings::SetInt(Keys()[i], i);
    Settings::Save();
    Stopwatch watch;
    for (auto _ : state)
        for (int i = 0; i < kBatchRows; ++i) benchmark::DoNotOptimize(Settings::GetInt(Keys()[i]));
    Finish(state, "read", kBatchRows, watch.Seconds(), false);
}

void BM_SqliteWorldSizedText(benchmark::State& state) {
    Reference ref;
    Stopwatch watch;
    for (auto _ : state) ref.InsertText("ShengCun", kBigValue);
    Finish(state, "world-sized text", 1, watch.Seconds(), true);
}

void BM_SettingsWorldSizedText(benchmark::State& state) {
    OpenSettings open;
    Stopwatch watch;
    for (auto _ : state) {
        Settings::SetString("ShengCun", kBigValue);
        Settings::Save();
    }
    Finish(state, "world-sized text", 1, watch.Seconds(), false);
}

}  // namespace

// Each reference runs just before the Settings case it is compared with.
BENCHMARK(BM_SqliteWriteBatch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SettingsWriteBatch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SqliteWriteEachCommitted)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SettingsWriteEachFlushed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SqliteRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SettingsRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SqliteWorldSizedText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SettingsWorldSizedText)->Unit(benchmark::kMillisecond);
