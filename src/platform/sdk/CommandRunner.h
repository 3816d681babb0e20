#pragma once
// Runs a program with an argument vector and waits for it to end. Every text is one argument of its own;
// no shell ever sees it. Called on worker threads, never on the frame's thread. Tests put a recorder in
// its place to see the command lines without running them.
#include <string>
#include <vector>

namespace truck {

struct CommandResult {
  bool started = false;  // the program could be run at all
  int exitStatus = -1;   // its exit status; -1 when it did not exit normally
  std::string error;     // why it failed: the reason it could not start, or what it wrote to stderr
  bool ok() const { return started && exitStatus == 0; }
};

class CommandRunner {
 public:
  virtual ~CommandRunner() = default;
  // argv[0] is the program: an absolute path, or a name looked up in PATH.
  virtual CommandResult Run(const std::vector<std::string>& argv) = 0;
};

// Starts the program with posix_spawn, standard input and output on /dev/null, standard error captured
// (its first 4 KiB) for the failure's message.
class SpawnCommandRunner final : public CommandRunner {
 public:
  // The program gets the game's environment plus these "NAME=value" entries (which win over the
  // game's own).
  explicit SpawnCommandRunner(std::vector<std::string> extraEnvironment = {});
  CommandResult Run(const std::vector<std::string>& argv) override;

 private:
  std::vector<std::string> extraEnvironment_;
};

}  // namespace truck
