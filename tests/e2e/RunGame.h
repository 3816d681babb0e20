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

// The progression events waiting in the analytics outbox of a progress database, oldest first, as
// "Complete:LevelNo0".
std::vector<std::string> Progressions(const std::filesystem::path& database);

// Progress of a player who has answered the consent question and accepted the privacy policy.
void ReturningPlayer(const std::filesystem::path& data, int levelsUnlocked);

}  // namespace truck::testing
