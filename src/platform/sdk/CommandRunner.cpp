/*
 * Runs a program and blocks until it has ended. Run starts the child with its standard error on a
 * pipe, drains that pipe to its end, then collects the exit status and turns both into a
 * CommandResult. The helpers above it build the null-ended argument and environment arrays that
 * the spawn call needs.
 */
#include "platform/sdk/CommandRunner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

extern char** environ;

namespace truck {
namespace {

constexpr std::size_t kMaxErrorText = 4096;

// An entry without '=' is a name as a whole. The view points into `entry`, which must outlive it.
std::string_view NameOf(const std::string& entry) {
  return std::string_view(entry).substr(0, entry.find('='));
}

// The game's environment with the extra entries in place of any of the same name.
std::vector<std::string> Environment(const std::vector<std::string>& extra) {
  std::vector<std::string> entries;
  for (char** e = environ; e && *e; ++e) {
    const std::string entry(*e);
    bool replaced = false;
    // With LANG=C in the game's environment and LANG=de as an extra, only LANG=de reaches the
    // program.
    for (const std::string& x : extra) replaced = replaced || NameOf(x) == NameOf(entry);
    if (!replaced) entries.push_back(entry);
  }
  entries.insert(entries.end(), extra.begin(), extra.end());
  return entries;
}

// posix_spawnp takes char* const[]: the strings outlive the call and are not modified.
std::vector<char*> Pointers(const std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (const std::string& s : strings) pointers.push_back(const_cast<char*>(s.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace

SpawnCommandRunner::SpawnCommandRunner(std::vector<std::string> extraEnvironment)
    : extraEnvironment_(std::move(extraEnvironment)) {}

CommandResult SpawnCommandRunner::Run(const std::vector<std::string>& argv) {
  CommandResult result;
  if (argv.empty() || argv[0].empty()) {
    result.error = "no program named";
    return result;
  }
  int pipeFds[2];
  // Close-on-exec keeps both pipe ends out of started programs; the copy that dup2 makes as
  // standard error stays open.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) {
    result.error = std::string("no pipe: ") + std::strerror(errno);
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);

  // Kept in a named local because `envp` points into its strings until the spawn is done.
  const std::vector<std::string> environment =
      extraEnvironment_.empty() ? std::vector<std::string>{} : Environment(extraEnvironment_);
  std::vector<char*> args = Pointers(argv);
  std::vector<char*> envp = Pointers(environment);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, args.data(),
                              extraEnvironment_.empty() ? environ : envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // Our copy of the write end must go, or the read loop below would never see the end of the pipe.
  close(pipeFds[1]);
  // posix_spawnp returns the error number itself, so errno is not consulted.
  if (rc != 0) {
    close(pipeFds[0]);
    result.error = std::string("cannot start ") + argv[0] + ": " + std::strerror(rc);
    return result;
  }
  result.started = true;

  std::string errorText;
  char buffer[512];
  // Reading goes on after the kept text is full, since a child blocked on a full pipe would never
  // exit. With 4000 bytes held, a read of 512 adds only 96.
  for (;;) {
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n > 0) {
      if (errorText.size() < kMaxErrorText)
        errorText.append(
            buffer, std::min<std::size_t>(static_cast<std::size_t>(n), kMaxErrorText - errorText.size()));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  close(pipeFds[0]);

  int status = 0;
  pid_t waited = 0;
  do {
    waited = waitpid(pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  if (waited < 0) {
    result.error = std::string("lost track of ") + argv[0] + ": " + std::strerror(errno);
    return result;
  }
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (!result.ok()) {
    // The program's own words come first; a silent one ending with status 3 gives "exit status 3".
    result.error = Trimmed(std::move(errorText));
    if (result.error.empty())
      result.error = WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status))
                                         : "exit status " + std::to_string(result.exitStatus);
  }
  return result;
}

}  // namespace truck
