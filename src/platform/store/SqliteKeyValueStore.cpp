#include "platform/store/SqliteKeyValueStore.h"

#include <bit>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <limits>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

#include "platform/log/Log.h"

namespace truck {
namespace {

namespace fs = std::filesystem;

// Written into the file header so that a database of another program is recognised as such.
constexpr int kApplicationId = 0x54524B53;
constexpr int kSchemaVersion = 1;

// The `type` column; the value column holds an INTEGER for ints, the IEEE-754 bits of a float as an
// INTEGER (a REAL column would turn NaN into NULL), and TEXT for strings.
enum EntryType : int { kInt = 1, kFloat = 2, kString = 3 };

using ScopedDatabase = std::unique_ptr<sqlite3, decltype([](sqlite3* db) { sqlite3_close_v2(db); })>;
using ScopedStatement = std::unique_ptr<sqlite3_stmt, decltype([](sqlite3_stmt* s) { sqlite3_finalize(s); })>;

// Resets a cached statement when the call that used it ends, whatever path it leaves by, so it never
// holds a read transaction open or points at a caller's buffer.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
  ~StatementUse() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  sqlite3_stmt* statement_;
};

// An empty string_view may have a null data pointer, which SQLite would bind as NULL.
int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  return sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC,
                             SQLITE_UTF8);
}

std::string Message(sqlite3* db) {
  return db != nullptr ? sqlite3_errmsg(db) : "out of memory";
}

// Why a file could not be used, and whether moving it aside would help: a damaged, unreadable or foreign
// file is moved; a condition of the moment (another process holds the lock, no memory, a full disk) is
// not, since the file itself is fine.
struct Problem {
  std::string what;
  bool fileIsUnusable = true;
};

bool IsTransient(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM ||
         primary == SQLITE_INTERRUPT || primary == SQLITE_FULL || code == SQLITE_IOERR_NOMEM;
}

Problem FromCode(sqlite3* db, int code, std::string_view during) {
  return {fmt::format("{}: {}", during, Message(db)), !IsTransient(code)};
}

bool Exec(sqlite3* db, const char* sql, std::optional<Problem>& problem) {
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) problem = FromCode(db, rc, sql);
  return rc == SQLITE_OK;
}

// Runs a statement returning one integer (a pragma or a count).
std::optional<sqlite3_int64> QueryInt(sqlite3* db, const char* sql, std::optional<Problem>& problem) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  const ScopedStatement statement(raw);
  if (rc == SQLITE_OK) rc = sqlite3_step(raw);
  if (rc != SQLITE_ROW) {
    problem = FromCode(db, rc, sql);
    return std::nullopt;
  }
  return sqlite3_column_int64(raw, 0);
}

// PRAGMA quick_check reports "ok" as its single row, or one row per fault found.
bool PassesQuickCheck(sqlite3* db, std::optional<Problem>& problem) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &raw, nullptr);
  const ScopedStatement statement(raw);
  if (rc == SQLITE_OK) rc = sqlite3_step(raw);
  if (rc != SQLITE_ROW) {
    problem = FromCode(db, rc, "integrity check");
    return false;
  }
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
  const std::string result = text != nullptr ? text : "";
  if (result != "ok") {
    problem = Problem{fmt::format("integrity check: {}", result)};
    return false;
  }
  return true;
}

std::set<std::string> ColumnsOfStoreTable(sqlite3* db, std::optional<Problem>& problem) {
  std::set<std::string> columns;
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info('kv')", -1, &raw, nullptr);
  const ScopedStatement statement(raw);
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    rc = sqlite3_step(raw);
    if (rc == SQLITE_ROW) columns.emplace(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)));
  }
  if (rc != SQLITE_DONE) problem = FromCode(db, rc, "reading the schema");
  return columns;
}

// Decides whether the opened file is a store of ours (possibly empty, to be initialised). Only reads, so
// a rejected file keeps its bytes (SQLite may add empty side files to a WAL database, moved with it).
bool IsOurs(sqlite3* db, bool& isEmpty, std::optional<Problem>& problem) {
  if (!PassesQuickCheck(db, problem)) return false;
  const auto applicationId = QueryInt(db, "PRAGMA application_id", problem);
  const auto version = QueryInt(db, "PRAGMA user_version", problem);
  const auto tables = QueryInt(
      db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%'", problem);
  if (!applicationId || !version || !tables) return false;
  const std::set<std::string> columns = ColumnsOfStoreTable(db, problem);
  if (problem) return false;

  isEmpty = *applicationId == 0 && *tables == 0;
  if (isEmpty) return true;
  if (*applicationId != kApplicationId) {
    problem = Problem{
        fmt::format("not a store of this game (application id {:#x}, {} tables)", *applicationId, *tables)};
    return false;
  }
  if (*version > kSchemaVersion) {
    problem = Problem{fmt::format("written by a newer version (schema {})", *version)};
    return false;
  }
  if (columns != std::set<std::string>{"key", "type", "value"}) {
    problem = Problem{"wrong schema: the table kv is missing or has other columns"};
    return false;
  }
  return true;
}

bool CreateSchema(sqlite3* db, std::optional<Problem>& problem) {
  const std::string sql = fmt::format(
      "BEGIN IMMEDIATE;"
      "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT "
      "ROWID;"
      "PRAGMA application_id = {};"
      "PRAGMA user_version = {};"
      "COMMIT;",
      kApplicationId, kSchemaVersion);
  if (Exec(db, sql.c_str(), problem)) return true;
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  return false;
}

// Returns the journal mode in force after asking for WAL (a read-only file keeps its mode).
std::string SwitchToWal(sqlite3* db) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode = WAL", -1, &raw, nullptr);
  const ScopedStatement statement(raw);
  if (rc == SQLITE_OK) rc = sqlite3_step(raw);
  if (rc != SQLITE_ROW) return Message(db);
  const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
  return mode != nullptr ? mode : "";
}

// A file that does not even start with SQLite's header is rejected before SQLite opens it: SQLite would
// otherwise treat a journal lying next to it as hot and delete it, changing what gets moved aside.
bool LacksSqliteHeader(const fs::path& file) {
  constexpr std::string_view kMagic("SQLite format 3\0", 16);
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;  // missing or unreadable: SQLite decides
  std::string header(kMagic.size(), '\0');
  in.read(header.data(), static_cast<std::streamsize>(header.size()));
  const auto got = static_cast<std::size_t>(in.gcount());
  // An empty file is a database with nothing in it yet.
  return got > 0 && header != kMagic;
}

// Opens `file` and checks it is a usable store, creating the schema in an empty one. On failure the
// connection is closed without a checkpoint, so neither the file nor its WAL is changed.
ScopedDatabase OpenChecked(const fs::path& file, std::optional<Problem>& problem) {
  if (LacksSqliteHeader(file)) {
    problem = Problem{"not an SQLite database"};
    return nullptr;
  }
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  ScopedDatabase db(raw);
  if (rc != SQLITE_OK) {
    problem = FromCode(raw, rc, "open");
    return nullptr;
  }
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // Another instance of the game writing at the same moment waits instead of failing.
  sqlite3_busy_timeout(raw, 2000);

  bool isEmpty = false;
  if (!IsOurs(raw, isEmpty, problem)) return nullptr;

  // WAL keeps a committed write durable with one append and fsync; FULL syncs the WAL on every commit.
  // A read-only file cannot switch modes: it still serves reads and every write is logged as rejected.
  if (const std::string mode = SwitchToWal(raw); mode != "wal") {
    log::Error("store: {} could not switch to write-ahead logging ({}); writes may fail", file.string(),
               mode);
  }
  if (!Exec(raw, "PRAGMA synchronous = FULL", problem)) {
    log::Error("store: {}: {}", file.string(), problem->what);
    problem.reset();
  }
  if (isEmpty && !CreateSchema(raw, problem)) return nullptr;
  sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return db;
}

std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32] = {};
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &utc);
  return text;
}

// SQLite's side files travel with the database: left behind, a stale WAL or journal would be replayed
// into the fresh store.
constexpr const char* kSideFileSuffixes[] = {"-wal", "-shm", "-journal"};

// Renames the file and its side files to `<file>.corrupt-<UTC time>`; returns the new name, or nothing
// when any of them could not be moved (the caller then leaves the file alone).
std::optional<fs::path> MoveAside(const fs::path& file) {
  const std::string base = file.string() + ".corrupt-" + UtcStamp();
  fs::path aside = base;
  std::error_code ec;
  for (int n = 2; fs::exists(aside, ec) || fs::exists(aside.string() + "-wal", ec); ++n) {
    aside = fmt::format("{}-{}", base, n);
  }
  fs::rename(file, aside, ec);
  if (ec) {
    log::Error("store: could not move {} aside to {}: {}", file.string(), aside.string(), ec.message());
    return std::nullopt;
  }
  for (const char* suffix : kSideFileSuffixes) {
    const fs::path side = file.string() + suffix;
    if (!fs::exists(fs::symlink_status(side, ec))) continue;
    fs::rename(side, aside.string() + suffix, ec);
    if (ec) {
      log::Error("store: could not move {} aside: {}", side.string(), ec.message());
      return std::nullopt;
    }
  }
  return aside;
}

ScopedDatabase OpenInMemory() {
  sqlite3* raw = nullptr;
  sqlite3_open(":memory:", &raw);
  ScopedDatabase db(raw);
  std::optional<Problem> problem;
  if (raw == nullptr || !CreateSchema(raw, problem)) {
    log::Error("store: could not create an in-memory store: {}", problem ? problem->what : "out of memory");
  }
  return db;
}

}  // namespace

std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::Open(const fs::path& file) {
  const std::string name = file.string();
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  if (ec) log::Error("store: could not create the folder of {}: {}", name, ec.message());

  std::optional<Problem> problem;
  ScopedDatabase db = OpenChecked(file, problem);
  if (!db && problem->fileIsUnusable && fs::exists(fs::symlink_status(file, ec))) {
    if (const auto aside = MoveAside(file)) {
      log::Error("store: {} is unusable ({}); moved it aside to {} and started a fresh store", name,
                 problem->what, aside->string());
      problem.reset();
      db = OpenChecked(file, problem);
    }
  }
  if (!db) {
    log::Error("store: cannot use {} ({}); progress of this session is kept in memory only", name,
               problem ? problem->what : "it could not be moved aside");
    return std::make_unique<SqliteKeyValueStore>(Token{}, file, OpenInMemory().release(), false);
  }
  log::Info("store: opened {}", name);
  return std::make_unique<SqliteKeyValueStore>(Token{}, file, db.release(), true);
}

SqliteKeyValueStore::SqliteKeyValueStore(Token, fs::path file, sqlite3* database, bool persistent)
    : database_(database), path_(std::move(file)), persistent_(persistent) {
  get_ = Prepare("SELECT type, value FROM kv WHERE key = ?1");
  has_ = Prepare("SELECT 1 FROM kv WHERE key = ?1");
  set_ = Prepare("INSERT OR REPLACE INTO kv(key, type, value) VALUES (?1, ?2, ?3)");
  delete_ = Prepare("DELETE FROM kv WHERE key = ?1");
  deleteAll_ = Prepare("DELETE FROM kv");
}

SqliteKeyValueStore::~SqliteKeyValueStore() = default;

SqliteKeyValueStore::Statement SqliteKeyValueStore::Prepare(const char* sql) const {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v3(database_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
      SQLITE_OK) {
    log::Error("store: {}: could not prepare \"{}\": {}", path_.string(), sql, Message(database_.get()));
  }
  return Statement(statement);
}

namespace {

// Looks the key up with the cached statement and hands the row to `read` when its type matches.
template <class T, class Read>
T Lookup(sqlite3* db, sqlite3_stmt* statement, const fs::path& file, std::string_view key, int type,
         T defaultValue, Read read) {
  if (statement == nullptr) return defaultValue;
  const StatementUse use(statement);
  BindText(statement, 1, key);
  const int rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW) {
    if (sqlite3_column_int(statement, 0) != type) return defaultValue;
    return read(statement).value_or(std::move(defaultValue));
  }
  if (rc != SQLITE_DONE)
    log::Error("store: could not read '{}' from {}: {}", key, file.string(), Message(db));
  return defaultValue;
}

}  // namespace

int SqliteKeyValueStore::GetInt(std::string_view key, int defaultValue) const {
  const std::scoped_lock lock(mutex_);
  return Lookup(database_.get(), get_.get(), path_, key, kInt, defaultValue,
                [](sqlite3_stmt* s) -> std::optional<int> {
                  if (sqlite3_column_type(s, 1) != SQLITE_INTEGER) return std::nullopt;
                  const sqlite3_int64 value = sqlite3_column_int64(s, 1);
                  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
                    return std::nullopt;
                  }
                  return static_cast<int>(value);
                });
}

float SqliteKeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
  const std::scoped_lock lock(mutex_);
  return Lookup(database_.get(), get_.get(), path_, key, kFloat, defaultValue,
                [](sqlite3_stmt* s) -> std::optional<float> {
                  if (sqlite3_column_type(s, 1) != SQLITE_INTEGER) return std::nullopt;
                  const sqlite3_int64 bits = sqlite3_column_int64(s, 1);
                  if (bits < 0 || bits > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
                  return std::bit_cast<float>(static_cast<std::uint32_t>(bits));
                });
}

std::string SqliteKeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
  const std::scoped_lock lock(mutex_);
  return Lookup(database_.get(), get_.get(), path_, key, kString, std::string(defaultValue),
                [](sqlite3_stmt* s) -> std::optional<std::string> {
                  if (sqlite3_column_type(s, 1) != SQLITE_TEXT) return std::nullopt;
                  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
                  return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s, 1)));
                });
}

bool SqliteKeyValueStore::HasKey(std::string_view key) const {
  const std::scoped_lock lock(mutex_);
  if (!has_) return false;
  const StatementUse use(has_.get());
  BindText(has_.get(), 1, key);
  const int rc = sqlite3_step(has_.get());
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    log::Error("store: could not read '{}' from {}: {}", key, path_.string(), Message(database_.get()));
  }
  return rc == SQLITE_ROW;
}

void SqliteKeyValueStore::Execute(sqlite3_stmt* statement, std::string_view key, std::string_view what) {
  const int rc = sqlite3_step(statement);
  if (rc != SQLITE_DONE) {
    log::Error("store: could not {} '{}' in {}: {}", what, key, path_.string(), Message(database_.get()));
  }
}

void SqliteKeyValueStore::Write(std::string_view key, int type, sqlite3_int64 integer,
                                std::string_view text) {
  const std::scoped_lock lock(mutex_);
  if (!set_) {
    log::Error("store: could not write '{}' in {}: the store is not open", key, path_.string());
    return;
  }
  const StatementUse use(set_.get());
  BindText(set_.get(), 1, key);
  sqlite3_bind_int(set_.get(), 2, type);
  if (type == kString) {
    BindText(set_.get(), 3, text);
  } else {
    sqlite3_bind_int64(set_.get(), 3, integer);
  }
  Execute(set_.get(), key, "write");
}

void SqliteKeyValueStore::SetInt(std::string_view key, int value) {
  Write(key, kInt, value, {});
}

void SqliteKeyValueStore::SetFloat(std::string_view key, float value) {
  Write(key, kFloat, std::bit_cast<std::uint32_t>(value), {});
}

void SqliteKeyValueStore::SetString(std::string_view key, std::string_view value) {
  Write(key, kString, 0, value);
}

void SqliteKeyValueStore::DeleteKey(std::string_view key) {
  const std::scoped_lock lock(mutex_);
  if (!delete_) return;
  const StatementUse use(delete_.get());
  BindText(delete_.get(), 1, key);
  Execute(delete_.get(), key, "delete");
}

void SqliteKeyValueStore::DeleteAll() {
  const std::scoped_lock lock(mutex_);
  if (!deleteAll_) return;
  const StatementUse use(deleteAll_.get());
  Execute(deleteAll_.get(), "(every key)", "delete");
}

}  // namespace truck
