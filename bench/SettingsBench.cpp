// The settings store against a bare SQLite loop doing the same work, in the same run.
//
// Each benchmark iteration runs one reference round and one measured round, alternating which
// goes first, each timed on its own; the benchmark's time is the measured round's. Counters:
//   ratio_to_sqlite        median reference round time / median measured round time
//                          (above 1: the measured side is faster)
//   flushes_per_round      syncs that reached the disk per measured round (SyncCountingVfs)
//   ref_flushes_per_round  the same for the reference
// Every write round writes values other than those the keys hold, so that each commit has
// pages to write and a flush is a real one.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <stdlib.h>

#include "SyncCountingVfs.h"
#include "engine/settings/Settings.h"

namespace {
namespace fs = std::filesystem;
using engine::Settings;

constexpr int kBatchRows = 1000;          // writes per commit, and reads per round
constexpr int kFlushRows = 50;            // writes that are each committed on their own
constexpr size_t kWorldBytes = 10 << 20;  // about the size of a saved world's record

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

// A world-sized text; different rounds give different texts.
std::string WorldText(long long round) {
    std::string text(kWorldBytes, 'w');
    std::string stamp = std::to_string(round);
    for (size_t at = 0; at < text.size(); at += 4096) text.replace(at, stamp.size(), stamp);
    return text;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

struct Side {
    std::vector<double> seconds;
    long long syncs = 0;

    template <class Round>
    double Run(Round& round, long long index) {
        const long long syncsBefore = bench::SyncCountingVfs::Install().syncs();
        auto start = std::chrono::steady_clock::now();
        round(index);
        double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        syncs += bench::SyncCountingVfs::Install().syncs() - syncsBefore;
        seconds.push_back(elapsed);
        return elapsed;
    }
};

// Runs the two sides round by round (see the top of the file) and sets the counters.
template <class Reference, class Measured>
void Compare(benchmark::State& state, Reference reference, Measured measured, int itemsPerRound) {
    Side ref, subject;
    long long round = 0;
    for (auto _ : state) {
        double measuredSeconds;
        if (round % 2 == 0) {
            ref.Run(reference, round);
            measuredSeconds = subject.Run(measured, round);
        } else {
            measuredSeconds = subject.Run(measured, round);
            ref.Run(reference, round);
        }
        state.SetIterationTime(measuredSeconds);
        ++round;
    }
    state.SetItemsProcessed(static_cast<int64_t>(itemsPerRound) * state.iterations());
    const double rounds = static_cast<double>(std::max<long long>(round, 1));
    state.counters["ratio_to_sqlite"] = Median(ref.seconds) / Median(subject.seconds);
    state.counters["flushes_per_round"] = static_cast<double>(subject.syncs) / rounds;
    state.counters["ref_flushes_per_round"] = static_cast<double>(ref.syncs) / rounds;
}

// The reference: one SQLite file with the store's pragmas, table and upsert.
class Reference {
public:
    explicit Reference(bool mmap = false) : dir_(MakeTempDir()) {
        bench::SyncCountingVfs::Install();
        Connect(mmap);
        Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
             "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)");
        Prepare();
    }
    ~Reference() {
        Disconnect();
        fs::remove_all(dir_);
    }
    // Closes and opens the connection again, as a new run of the game would.
    void Reconnect(bool mmap) {
        Disconnect();
        Connect(mmap);
        Prepare();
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
    std::string SelectText(const std::string& key) {
        sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        std::string value;
        if (sqlite3_step(select_) == SQLITE_ROW)
            value.assign(reinterpret_cast<const char*>(sqlite3_column_text(select_, 1)),
                         static_cast<size_t>(sqlite3_column_bytes(select_, 1)));
        sqlite3_reset(select_);
        return value;
    }

private:
    void Connect(bool mmap) {
        sqlite3_open((dir_ / "ref.db").c_str(), &db_);
        Exec(mmap ? "PRAGMA mmap_size=268435456" : "PRAGMA mmap_size=0");
    }
    void Prepare() {
        sqlite3_prepare_v2(db_,
                           "INSERT INTO settings(key, type, value) VALUES(?1, ?2, ?3) "
                           "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                           -1, &insert_, nullptr);
        sqlite3_prepare_v2(db_, "SELECT type, value FROM settings WHERE key = ?1", -1, &select_, nullptr);
    }
    void Disconnect() {
        sqlite3_finalize(insert_);
        sqlite3_finalize(select_);
        sqlite3_close(db_);
        insert_ = select_ = nullptr;
        db_ = nullptr;
    }

    fs::path dir_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
};

class OpenSettings {
public:
    OpenSettings() : dir_(MakeTempDir()) {
        bench::SyncCountingVfs::Install();
        Settings::Open(dir_);
    }
    ~OpenSettings() {
        Settings::Close();
        fs::remove_all(dir_);
    }
    const fs::path& dir() const { return dir_; }

private:
    fs::path dir_;
};

// Round r writes r * rows + i: a value no earlier round wrote.
int NewValue(long long round, int i) { return static_cast<int>(round % 100000) * kBatchRows + i; }

void BM_SettingsWriteBatch(benchmark::State& state) {
    Reference ref;
    OpenSettings open;
    Compare(
        state,
        [&](long long round) {
            ref.Exec("BEGIN");
            for (int i = 0; i < kBatchRows; ++i) ref.Insert(Keys()[i], NewValue(round, i));
            ref.Exec("COMMIT");
        },
        [&](long long round) {
            for (int i = 0; i < kBatchRows; ++i) Settings::SetInt(Keys()[i], NewValue(round, i));
            Settings::Save();
        },
        kBatchRows);
}

void BM_SettingsWriteEachFlushed(benchmark::State& state) {
    Reference ref;
    OpenSettings open;
    Compare(
        state,
        [&](long long round) {
            for (int i = 0; i < kFlushRows; ++i) ref.Insert(Keys()[i], NewValue(round, i));  // autocommit: one each
        },
        [&](long long round) {
            for (int i = 0; i < kFlushRows; ++i) {
                Settings::SetInt(Keys()[i], NewValue(round, i));
                Settings::Save();
            }
        },
        kFlushRows);
}

void BM_SettingsRead(benchmark::State& state) {
    Reference ref;
    OpenSettings open;
    ref.Exec("BEGIN");
    for (int i = 0; i < kBatchRows; ++i) {
        ref.Insert(Keys()[i], i);
        Settings::SetInt(Keys()[i], i);
    }
    ref.Exec("COMMIT");
    Settings::Save();
    Compare(
        state,
        [&](long long) {
            for (int i = 0; i < kBatchRows; ++i) benchmark::DoNotOptimize(ref.Select(Keys()[i]));
        },
        [&](long long) {
            for (int i = 0; i < kBatchRows; ++i) benchmark::DoNotOptimize(Settings::GetInt(Keys()[i]));
        },
        kBatchRows);
}

void BM_SettingsWorldRecordWrite(benchmark::State& state) {
    Reference ref;
    OpenSettings open;
    // Alternating two texts: each write differs from what the key holds.
    const std::string texts[] = {WorldText(0), WorldText(1)};
    Compare(
        state, [&](long long round) { ref.InsertText("ShengCun", texts[round % 2]); },
        [&](long long round) {
            Settings::SetString("ShengCun", texts[round % 2]);
            Settings::Save();
        },
        1);
}

// The game reads its world record once after opening the store (a fresh connection) and again
// on the same connection when the player goes back into the game (a warm one).
void BM_SettingsWorldRecordRead_FreshConnection(benchmark::State& state) {
    Reference ref;
    OpenSettings open;
    const std::string text = WorldText(7);
    ref.InsertText("ShengCun", text);
    Settings::SetString("ShengCun", text);
    Settings::Close();
    Compare(
        state,
        [&](long long) {
            ref.Reconnect(false);
            benchmark::DoNotOptimize(ref.SelectText("ShengCun"));
        },
        [&](long long) {
            Settings::Close();
            Settings::Open(open.dir());
            benchmark::DoNotOptimize(Settings::GetText("ShengCun"));
        },
        1);
}

void BM_SettingsWorldRecordRead_WarmConnection(benchmark::State& state) {
    Reference ref;
    OpenSettings open;
    const std::string text = WorldText(7);
    ref.InsertText("ShengCun", text);
    Settings::SetString("ShengCun", text);
    Settings::Save();
    Compare(
        state, [&](long long) { benchmark::DoNotOptimize(ref.SelectText("ShengCun")); },
        [&](long long) { benchmark::DoNotOptimize(Settings::GetText("ShengCun")); }, 1);
}

// Whether a memory map speeds up reading the world record: bare SQLite without it (the
// reference) against the same with a 256 MB map (measured).
void MmapRead(benchmark::State& state, bool fresh) {
    Reference plain(false), mapped(true);
    const std::string text = WorldText(7);
    plain.InsertText("ShengCun", text);
    mapped.InsertText("ShengCun", text);
    Compare(
        state,
        [&](long long) {
            if (fresh) plain.Reconnect(false);
            benchmark::DoNotOptimize(plain.SelectText("ShengCun"));
        },
        [&](long long) {
            if (fresh) mapped.Reconnect(true);
            benchmark::DoNotOptimize(mapped.SelectText("ShengCun"));
        },
        1);
}
void BM_MmapWorldRecordRead_FreshConnection(benchmark::State& state) { MmapRead(state, true); }
void BM_MmapWorldRecordRead_WarmConnection(benchmark::State& state) { MmapRead(state, false); }

}  // namespace

BENCHMARK(BM_SettingsWriteBatch)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SettingsWriteEachFlushed)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SettingsRead)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SettingsWorldRecordWrite)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SettingsWorldRecordRead_FreshConnection)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SettingsWorldRecordRead_WarmConnection)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MmapWorldRecordRead_FreshConnection)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MmapWorldRecordRead_WarmConnection)->UseManualTime()->Unit(benchmark::kMillisecond);
