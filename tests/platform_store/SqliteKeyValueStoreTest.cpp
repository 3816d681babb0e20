// What only the file-backed store has to guarantee: durability across a kill, recovery from a file it
// cannot use without losing that file, and rejected writes reported instead of thrown.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/store/SqliteKeyValueStore.h"
#include "support/TempDir.h"

namespace truck {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using truck::testing::TempDir;

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Files in `dir` whose name starts with `prefix`.
std::vector<fs::path> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
  }
  return found;
}

// The moved-aside databases in `dir`, without their side files.
std::vector<fs::path> AsideDatabases(const fs::path& dir) {
  std::vector<fs::path> found;
  for (const fs::path& file : FilesStartingWith(dir, "progress.db.corrupt-")) {
    const std::string name = file.string();
    if (!name.ends_with("-wal") && !name.ends_with("-shm") && !name.ends_with("-journal"))
      found.push_back(file);
  }
  return found;
}

void ExecOrFail(sqlite3* db, const char* sql) {
  char* error = nullptr;
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
}

std::string QueryText(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  std::string result;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW) {
    result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
  }
  sqlite3_finalize(statement);
  return result;
}

TEST(SqliteKeyValueStore, CreatesFoldersAndCommitsThroughWal) {
  const TempDir dir;
  const fs::path file = dir.path() / "user" / "data" / "progress.db";
  const auto store = SqliteKeyValueStore::Open(file);
  EXPECT_TRUE(store->persistent());
  EXPECT_EQ(store->path(), file);
  EXPECT_TRUE(fs::is_regular_file(file));
  EXPECT_EQ(QueryText(store->database(), "PRAGMA journal_mode"), "wal");
  EXPECT_EQ(QueryText(store->database(), "PRAGMA synchronous"), "2");  // FULL
  // Autocommit: nothing is left pending in an open transaction after a write.
  store->SetInt("coins", 5);
  EXPECT_NE(sqlite3_get_autocommit(store->database()), 0);
}

// A later feature keeps its own table in the same file: that must not make the file look foreign.
TEST(SqliteKeyValueStore, OtherTablesOfTheGameSurviveReopen) {
  const TempDir dir;
  const fs::path file = dir.path() / "progress.db";
  {
    const auto store = SqliteKeyValueStore::Open(file);
    store->SetString("name", "driver");
    ExecOrFail(store->database(), "CREATE TABLE outbox(id INTEGER PRIMARY KEY, body TEXT)");
    ExecOrFail(store->database(), "INSERT INTO outbox(body) VALUES ('event')");
    store->DeleteAll();
  }
  const LogCapture log;
  const auto store = SqliteKeyValueStore::Open(file);
  EXPECT_THAT(log.Errors(), IsEmpty());
  EXPECT_THAT(FilesStartingWith(dir.path(), "progress.db.corrupt-"), IsEmpty());
  EXPECT_EQ(QueryText(store->database(), "SELECT body FROM outbox"), "event");
  EXPECT_FALSE(store->HasKey("name"));
}

// The child writes key i = i and acknowledges i through a pipe once SetInt has returned; the parent
// kills it mid-stream and every acknowledged write must be in the file.
TEST(SqliteKeyValueStoreDurability, SigkillLosesNoAcknowledgedWrite) {
  constexpr int kAcknowledgedBeforeKill = 300;
  const TempDir dir;
  const fs::path file = dir.path() / "progress.db";
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    const auto store = SqliteKeyValueStore::Open(file);
    for (int i = 0; i < 10'000'000; ++i) {
      store->SetInt("key" + std::to_string(i), i);
      if (write(fds[1], &i, sizeof i) != sizeof i) _exit(2);
    }
    _exit(0);
  }
  close(fds[1]);

  const auto readAck = [&](int& ack) {
    return read(fds[0], &ack, sizeof ack) == static_cast<ssize_t>(sizeof ack);
  };
  int lastAck = -1;
  for (int ack = 0; lastAck < kAcknowledgedBeforeKill && readAck(ack);) lastAck = ack;
  ASSERT_EQ(kill(child, SIGKILL), 0);
  // Acknowledgements already in the pipe when the kill landed count too.
  for (int ack = 0; readAck(ack);) lastAck = ack;
  close(fds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended before the kill";
  ASSERT_GE(lastAck, kAcknowledgedBeforeKill);

  const LogCapture log;
  const auto store = SqliteKeyValueStore::Open(file);
  EXPECT_THAT(log.Errors(), IsEmpty());
  std::vector<int> lost;
  for (int i = 0; i <= lastAck; ++i) {
    if (store->GetInt("key" + std::to_string(i), -1) != i) lost.push_back(i);
  }
  EXPECT_THAT(lost, IsEmpty()) << "of " << lastAck + 1 << " acknowledged writes";
}

// Each case leaves a file at the store's path that the store cannot use.
struct CorruptCase {
  const char* name;
  std::function<void(const fs::path&)> make;
  const char* reason;  // a fragment the logged error must contain
};

void PrintTo(const CorruptCase& c, std::ostream* os) {
  *os << c.name;
}

const CorruptCase kCorruptCases[] = {
    {"GarbageBytes",
     [](const fs::path& file) { WriteBytes(file, std::string(5000, '\x5a') + "not a database at all"); },
     "not an SQLite database"},
    {"ForeignSchema",
     [](const fs::path& file) {
       sqlite3* db = nullptr;
       sqlite3_open(file.c_str(), &db);
       ExecOrFail(db, "CREATE TABLE players(name TEXT, score INTEGER); INSERT INTO players VALUES('x', 1)");
       sqlite3_close(db);
     },
     "not a store of this game"},
    {"StoreTableWithOtherColumns",
     [](const fs::path& file) {
       { SqliteKeyValueStore::Open(file)->SetInt("a", 1); }
       sqlite3* db = nullptr;
       sqlite3_open(file.c_str(), &db);
       ExecOrFail(db, "DROP TABLE kv; CREATE TABLE kv(k TEXT, v TEXT)");
       sqlite3_close(db);
     },
     "wrong schema"},
    {"DamagedPages",
     [](const fs::path& file) {
       {
         const auto store = SqliteKeyValueStore::Open(file);
         for (int i = 0; i < 2000; ++i) store->SetString("key" + std::to_string(i), std::string(40, 'v'));
       }
       // Overwrite the middle of the file, past the header and the schema page, with noise.
       std::string bytes = ReadBytes(file);
       ASSERT_GT(bytes.size(), 40'000u);
       for (std::size_t i = 12'000; i < 30'000; ++i) bytes[i] = static_cast<char>(i * 7919 % 251);
       WriteBytes(file, bytes);
     },
     ""},
};

class SqliteKeyValueStoreCorrupt : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(SqliteKeyValueStoreCorrupt, MovesFileAsideAndStartsFresh) {
  const TempDir dir;
  const fs::path file = dir.path() / "progress.db";
  GetParam().make(file);
  ASSERT_FALSE(HasFailure());
  const std::string original = ReadBytes(file);

  const LogCapture log;
  const auto store = SqliteKeyValueStore::Open(file);

  // SQLite may have opened side files of a WAL database while inspecting it; they travel with it.
  const std::vector<fs::path> aside = AsideDatabases(dir.path());
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_THAT(aside[0].filename().string(),
              ::testing::MatchesRegex(R"(progress\.db\.corrupt-[0-9]{8}T[0-9]{6})"));
  EXPECT_EQ(ReadBytes(aside[0]), original);
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_THAT(log.Errors()[0], HasSubstr(file.string()));
  EXPECT_THAT(log.Errors()[0], HasSubstr(aside[0].string()));
  EXPECT_THAT(log.Errors()[0], HasSubstr(GetParam().reason));

  EXPECT_TRUE(store->persistent());
  EXPECT_FALSE(store->HasKey("a"));
  store->SetInt("a", 9);
  EXPECT_EQ(store->GetInt("a"), 9);
  EXPECT_EQ(QueryText(store->database(), "PRAGMA quick_check"), "ok");
}

INSTANTIATE_TEST_SUITE_P(Files, SqliteKeyValueStoreCorrupt, ::testing::ValuesIn(kCorruptCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A stale WAL left next to a fresh store would be replayed into it, so it travels with its database.
TEST(SqliteKeyValueStoreCorruptFiles, SideFilesMoveWithTheDatabase) {
  const TempDir dir;
  const fs::path file = dir.path() / "progress.db";
  WriteBytes(file, "garbage main file");
  WriteBytes(dir.path() / "progress.db-wal", "garbage wal");
  WriteBytes(dir.path() / "progress.db-journal", "garbage journal");

  const auto store = SqliteKeyValueStore::Open(file);

  const std::vector<fs::path> aside = AsideDatabases(dir.path());
  ASSERT_EQ(aside.size(), 1u);
  const fs::path& base = aside[0];
  EXPECT_EQ(ReadBytes(base), "garbage main file");
  EXPECT_EQ(ReadBytes(base.string() + "-wal"), "garbage wal");
  EXPECT_EQ(ReadBytes(base.string() + "-journal"), "garbage journal");
  EXPECT_FALSE(fs::exists(dir.path() / "progress.db-journal"));
  store->SetString("s", "fresh");
  EXPECT_EQ(store->GetString("s"), "fresh");
}

// Two bad files within the same second must not collide on the dated name.
TEST(SqliteKeyValueStoreCorruptFiles, RepeatedCorruptionKeepsEveryCopy) {
  const TempDir dir;
  const fs::path file = dir.path() / "progress.db";
  const std::vector<std::string> contents = {"first bad file", "second bad file", "third bad file"};
  for (const std::string& bytes : contents) {
    WriteBytes(file, bytes);
    SqliteKeyValueStore::Open(file);
  }
  std::vector<std::string> kept;
  for (const fs::path& aside : FilesStartingWith(dir.path(), "progress.db.corrupt-"))
    kept.push_back(ReadBytes(aside));
  EXPECT_THAT(kept, ::testing::UnorderedElementsAreArray(contents));
}

TEST(SqliteKeyValueStoreErrors, RejectedWritesAreLoggedNamingTheKey) {
  const TempDir dir;
  const auto store = SqliteKeyValueStore::Open(dir.path() / "progress.db");
  store->SetInt("coins", 10);
  // The same refusal SQLite gives for a read-only file.
  ExecOrFail(store->database(), "PRAGMA query_only = ON");

  const LogCapture log;
  store->SetInt("coins", 99);
  store->SetFloat("fuel", 0.5f);
  store->SetString("name", "x");
  store->DeleteKey("coins");
  store->DeleteAll();

  const std::vector<std::string> errors = log.Errors();
  ASSERT_EQ(errors.size(), 5u);
  EXPECT_THAT(errors[0], HasSubstr("'coins'"));
  EXPECT_THAT(errors[1], HasSubstr("'fuel'"));
  EXPECT_THAT(errors[2], HasSubstr("'name'"));
  EXPECT_THAT(errors[3], HasSubstr("'coins'"));
  EXPECT_THAT(errors[0], HasSubstr("readonly"));
  EXPECT_EQ(store->GetInt("coins"), 10);
  EXPECT_FALSE(store->HasKey("fuel"));
}

// A store that cannot be created (its folder is a file) still works for the session, and says so.
TEST(SqliteKeyValueStoreErrors, UnusableLocationFallsBackToMemory) {
  const TempDir dir;
  WriteBytes(dir.path() / "blocker", "a file where the folder should be");
  const fs::path file = dir.path() / "blocker" / "progress.db";

  const LogCapture log;
  const auto store = SqliteKeyValueStore::Open(file);
  EXPECT_FALSE(store->persistent());
  EXPECT_TRUE(log.ContainsError(file.string()));
  store->SetInt("coins", 3);
  EXPECT_EQ(store->GetInt("coins"), 3);
  EXPECT_EQ(ReadBytes(dir.path() / "blocker"), "a file where the folder should be");
}

}  // namespace
}  // namespace truck
