#pragma once
// Runs the real truckgame executable and collects its exit code and output.
#include <string>
#include <vector>

namespace truck::testing {

struct GameRun {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};

GameRun RunGame(const std::vector<std::string>& args);

}  // namespace truck::testing
