/*
 * Runs the game as a child process and collects what it prints, and prepares or reads back the
 * files such runs use. RunGame returns only after the child has ended, so reports and databases
 * can be read straight afterwards.
 */
#include "e2e/RunGame.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>

#include <sqlite3.h>

#include "platform/store/SqliteKeyValueStore.h"

extern char** environ;

namespace truck::testing {

GameRun RunGame(const std::vector<std::string>& args) {
  GameRun run;
  int fds[2];
  // A failed launch returns the defaults, so exitCode stays -1.
  if (pipe(fds) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::vector<std::string> all{TRUCK_GAME_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers refer into the strings of the vector above, which must not change until the
  // spawn is done.
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, TRUCK_GAME_BINARY, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent has to drop its write end, or read would never see end of file.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return run;
  }
  std::array<char, 4096> buffer;
  // Output is drained before waiting, since a child blocked on a full pipe would never exit.
  for (ssize_t n; (n = read(fds[0], buffer.data(), buffer.size())) > 0;) run.output.append(buffer.data(), n);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by signal 11 gives 139, as in a shell.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

nlohmann::json ReadReport(const std::filesystem::path& file) {
  std::ifstream in(file);
  // Parsing without exceptions: bad input yields a discarded value.
  return nlohmann::json::parse(in, nullptr, false);
}

void ReturningPlayer(const std::filesystem::path& data, int levelsUnlocked) {
  auto store = SqliteKeyValueStore::Open(data / "progress.db");
  store->SetInt("IsConsentSetted", 1);
  store->SetInt("PrivacyPolicy", 1);
  store->SetInt("LevelsUnlocked", levelsUnlocked);
}

std::vector<std::string> Progressions(const std::filesystem::path& database) {
  std::vector<std::string> out;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return out;
  }
  sqlite3_stmt* rows = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT body FROM analytics_outbox ORDER BY id", -1, &rows, nullptr) ==
      SQLITE_OK) {
    while (sqlite3_step(rows) == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(rows, 0));
      const auto event = nlohmann::json::parse(text ? text : "", nullptr, false);
      // Bodies that failed to parse are not objects and are skipped here.
      if (event.is_object() && event.value("kind", "") == "progression")
        out.push_back(event.value("status", "") + ":" + event.value("progression", ""));
    }
  }
  sqlite3_finalize(rows);
  sqlite3_close(db);
  return out;
}

}  // namespace truck::testing
