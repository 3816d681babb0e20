// Cost of a durable store write next to the cheapest durable SQLite write with the same settings, so
// the store's own overhead (locking, statement reuse, type column, error checks) is visible. Real time
// is what counts: a write waits on fsync.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/store/MemoryKeyValueStore.h"
#include "platform/store/SqliteKeyValueStore.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Set in main before any benchmark runs. Benchmarks naming the same file in it share that file's
// rows.
fs::path g_dir;
// Indices wrap at this count, so iteration 1000 writes the value 1000 over the 0 stored under
// "mission.0.best"; later passes replace rows and the table stops growing.
constexpr int kKeys = 1000;

// Built once, on the first call, so later iterations do not pay for formatting. The strings live
// until the program exits.
const std::vector<std::string>& Keys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> k;
    for (int i = 0; i < kKeys; ++i) k.push_back("mission." + std::to_string(i) + ".best");
    return k;
  }();
  return keys;
}

void BM_StoreSetInt(benchmark::State& state) {
  const auto store = truck::SqliteKeyValueStore::Open(g_dir / "store.db");
  int i = 0;
  for (auto _ : state) {
    store->SetInt(Keys()[i % kKeys], i);
    ++i;
  }
}
// Without real time the library would choose the iteration count from CPU time, which leaves out
// the wait for the disk.
BENCHMARK(BM_StoreSetInt)->UseRealTime();

// The same table, pragmas and statement, without the store around it.
class BareSqlite {
 public:
  // The table must exist before the statements are prepared, since SQLite compiles them against
  // the schema. IF NOT EXISTS lets a later benchmark reopen the same file.
  explicit BareSqlite(const fs::path& file) {
    sqlite3_open(file.c_str(), &db_);
    sqlite3_exec(db_,
                 "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"
                 "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)"
                 " WITHOUT ROWID;",
                 nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO kv(key, type, value) VALUES (?1, 1, ?2)", -1, &insert_,
                       nullptr);
    sqlite3_prepare_v2(db_, "SELECT type, value FROM kv WHERE key = ?1", -1, &select_, nullptr);
  }
  ~BareSqlite() {
    // Statements go first: sqlite3_close refuses to close a connection that still has unfinalized
    // ones.
    sqlite3_finalize(insert_);
    sqlite3_finalize(select_);
    sqlite3_close(db_);
  }
  // A copy would finalize and close the same handles twice.
  BareSqlite(const BareSqlite&) = delete;
  BareSqlite& operator=(const BareSqlite&) = delete;

  // No transaction is opened, so each step commits by itself and pays for its own sync.
  void Insert(const std::string& key, int value) {
    // SQLITE_STATIC makes SQLite read the caller's bytes without copying, so key must stay alive
    // and unchanged through the step.
    sqlite3_bind_text(insert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(insert_, 2, value);
    sqlite3_step(insert_);
    // A stepped statement must be reset before it can be bound again.
    sqlite3_reset(insert_);
  }
  int Select(const std::string& key) {
    sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    // Column 1 is the value, column 0 the type. It is read before the reset, which ends the row; a
    // missing key gives 0.
    const int value = sqlite3_step(select_) == SQLITE_ROW ? sqlite3_column_int(select_, 1) : 0;
    sqlite3_reset(select_);
    return value;
  }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
};

void BM_BareSqliteInsertOrReplace(benchmark::State& state) {
  BareSqlite db(g_dir / "bare.db");
  int i = 0;
  for (auto _ : state) {
    db.Insert(Keys()[i % kKeys], i);
    ++i;
  }
}
BENCHMARK(BM_BareSqliteInsertOrReplace)->UseRealTime();

void BM_StoreGetInt(benchmark::State& state) {
  const auto store = truck::SqliteKeyValueStore::Open(g_dir / "store.db");
  // Filled before timing starts, so every timed read finds its key.
  for (int i = 0; i < kKeys; ++i) store->SetInt(Keys()[i], i);
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store->GetInt(Keys()[i % kKeys]));
    ++i;
  }
}
BENCHMARK(BM_StoreGetInt);

void BM_BareSqliteSelect(benchmark::State& state) {
  BareSqlite db(g_dir / "bare.db");
  for (int i = 0; i < kKeys; ++i) db.Insert(Keys()[i], i);
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(db.Select(Keys()[i % kKeys]));
    ++i;
  }
}
BENCHMARK(BM_BareSqliteSelect);

// One iteration is a write and a read of the same key, so the time covers the pair.
void BM_MemoryStoreSetGetInt(benchmark::State& state) {
  truck::MemoryKeyValueStore store;
  int i = 0;
  for (auto _ : state) {
    store.SetInt(Keys()[i % kKeys], i);
    benchmark::DoNotOptimize(store.GetInt(Keys()[i % kKeys]));
    ++i;
  }
}
BENCHMARK(BM_MemoryStoreSetGetInt);

}  // namespace

int main(int argc, char** argv) {
  truck::log::SetConsoleEnabled(false);
  // Stays in scope until main returns, after the benchmarks have closed their databases.
  const truck::testing::TempDir dir("truck-store-bench");
  g_dir = dir.path();

  // Removes the flags it knows from argv; whatever remains is reported as unrecognized and ends
  // the run before anything is measured.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::AddCustomContext("store directory", g_dir.string());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
