#pragma once
// Runs the real truckgame executable and collects its exit code and output.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace truck::testing {

struct GameRun {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};

GameRun RunGame(const std::vector<std::string>& args);

// The JSON summary a run wrote with --report.
nlohmann::json ReadReport(const std::filesystem::path& file);

// Progress of a player who has answered the consent question and accepted the privacy policy.
void ReturningPlayer(const std::filesystem::path& data, int levelsUnlocked);

}  // namespace truck::testing
