#pragma once
// KeyValueStore in an SQLite file. Every write is its own committed transaction (WAL, synchronous=FULL)
// before the call returns, so a crash or SIGKILL loses nothing that was acknowledged. A file that is not
// a usable store (not a database, damaged, someone else's schema) is moved aside under a dated name and
// a fresh store is created in its place: player data is never silently overwritten.
//
// Safe to call from any thread: the cached statements are guarded by one mutex.
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/store/KeyValueStore.h"

namespace truck {

class SqliteKeyValueStore final : public KeyValueStore {
  struct Token {
    explicit Token() = default;
  };

 public:
  // Opens or creates the store at `file`, creating its parent folders. Never returns null: when the file
  // cannot be used at all (its folder is not writable, it is locked by another process, it could not be
  // moved aside), the error is logged and the store runs on an in-memory database (persistent() is
  // false) so the game still runs.
  static std::unique_ptr<SqliteKeyValueStore> Open(const std::filesystem::path& file);

  SqliteKeyValueStore(Token, std::filesystem::path file, sqlite3* database, bool persistent);
  ~SqliteKeyValueStore() override;
  SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
  SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

  int GetInt(std::string_view key, int defaultValue = 0) const override;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const override;
  void SetInt(std::string_view key, int value) override;
  void SetFloat(std::string_view key, float value) override;
  void SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;

  // The open connection, for other tables kept in the same file. The store's own table is `kv`.
  sqlite3* database() { return database_.get(); }
  const std::filesystem::path& path() const { return path_; }
  // False when the file could not be used and the entries live only in memory for this session.
  bool persistent() const { return persistent_; }

 private:
  struct DatabaseCloser {
    void operator()(sqlite3* database) const { sqlite3_close_v2(database); }
  };
  struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
  };
  using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

  Statement Prepare(const char* sql) const;
  // Runs a write statement whose parameters are bound; logs a rejection naming the key.
  void Execute(sqlite3_stmt* statement, std::string_view key, std::string_view what);
  void Write(std::string_view key, int type, sqlite3_int64 integer, std::string_view text);

  // Declared first so that it is closed after every statement is finalized.
  std::unique_ptr<sqlite3, DatabaseCloser> database_;
  std::filesystem::path path_;
  bool persistent_;

  mutable std::mutex mutex_;
  Statement get_;
  Statement has_;
  Statement set_;
  Statement delete_;
  Statement deleteAll_;
};

}  // namespace truck
