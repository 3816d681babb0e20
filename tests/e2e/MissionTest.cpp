// Whole missions played by the executable's autoplay driver: the real menus, controls, zones and
// result screens, with nothing moved by hand.
#include <gmock/gmock.h>
#include <sqlite3.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/RunGame.h"
#include "platform/store/SqliteKeyValueStore.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

struct Progress {
  int coins, levelsUnlocked, currentLevel;
};

Progress ReadProgress(const std::filesystem::path& data) {
  auto store = SqliteKeyValueStore::Open(data / "progress.db");
  return {store->GetInt("Coins"), store->GetInt("LevelsUnlocked"), store->GetInt("CurrentLevel")};
}

TEST(E2eMission, TheFirstLevelIsWonByCouplingTheTankerAndNextLeadsBackToTheMenu) {
  TempDir dir;
  const auto data = dir.path() / "data";
  const auto report = dir.path() / "report.json";
  // A first launch: the driver answers the consent question and picks level 1 in the menu.
  const GameRun run = RunGame({"--headless", "--autoplay", "1", "--seconds", "150", "--data-dir",
                               data.string(), "--report", report.string()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr("autoplay: level 1 completed"));
  const auto summary = ReadReport(report);
  EXPECT_EQ(summary["quit"], true) << "the driver ends the run once the result screen is left";
  EXPECT_EQ(summary["scenes"], nlohmann::json::array({"MainMenu"})) << "the first win leads to the menu";
  EXPECT_EQ(summary["errors"], 0) << run.output;

  const Progress progress = ReadProgress(data);
  EXPECT_EQ(progress.coins, 500);
  EXPECT_EQ(progress.levelsUnlocked, 1);
  EXPECT_EQ(progress.currentLevel, 0) << "Next after the first win does not move on";
  const auto events = Progressions(data / "progress.db");
  EXPECT_THAT(events, Contains("Start:LevelNo0"));
  EXPECT_THAT(events, Contains("Complete:LevelNo0"));
  EXPECT_THAT(events, Not(Contains("Fail:LevelNo0")));
}

// Later levels, reached by a returning player who has won the ones before.
struct Win {
  const char* name;
  int number;  // as the menu and --autoplay count, from 1
  int coins;
};

class E2eMissionWon : public ::testing::TestWithParam<Win> {};

TEST_P(E2eMissionWon, PaysUnlocksTheNextAndNextMovesOn) {
  const Win& w = GetParam();
  TempDir dir;
  const auto data = dir.path() / "data";
  ReturningPlayer(data, w.number - 1);
  const std::string number = std::to_string(w.number);
  const GameRun run =
      RunGame({"--headless", "--autoplay", number, "--seconds", "400", "--data-dir", data.string()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr("autoplay: level " + number + " completed"));
  const Progress progress = ReadProgress(data);
  EXPECT_EQ(progress.coins, w.coins);
  EXPECT_EQ(progress.levelsUnlocked, w.number);
  EXPECT_EQ(progress.currentLevel, w.number) << "Next moves on to the following level";
  EXPECT_THAT(Progressions(data / "progress.db"),
              Contains("Complete:LevelNo" + std::to_string(w.number - 1)));
}

INSTANTIATE_TEST_SUITE_P(Levels, E2eMissionWon,
                         ::testing::Values(Win{"CheckpointsThenParking", 2, 600},
                                           Win{"WoodenTrailerDroppedInItsBay", 4, 800},
                                           Win{"ThreeFoodDeliveriesInTheSuburbs", 12, 1500}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(E2eMission, ALockedLevelEndsTheRunWithAClearMessage) {
  TempDir dir;
  const auto report = dir.path() / "report.json";
  const GameRun run = RunGame({"--headless", "--autoplay", "5", "--seconds", "60", "--data-dir",
                               (dir.path() / "data").string(), "--report", report.string()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr("autoplay: level 5 is locked in this save"));
  EXPECT_EQ(ReadReport(report)["quit"], true) << "it does not wait for the time limit";
}

// The first level index the game ships no template for.
TEST(E2eMission, ALevelWithoutATemplateEndsTheRunWithExitStatusTwo) {
  // The game's content with one level template taken out.
  constexpr int missing = 5;
  const std::string number = std::to_string(missing + 1);
  TempDir dir;
  const auto assets = dir.path() / "assets";
  std::filesystem::copy(GameAssets(), assets, std::filesystem::copy_options::recursive);
  ASSERT_TRUE(
      std::filesystem::remove(assets / "prefabs" / "Levels" / ("Level" + std::to_string(missing) + ".json")));
  const auto data = dir.path() / "data";
  std::filesystem::create_directories(data);
  {
    // A save that has reached that level.
    auto store = SqliteKeyValueStore::Open(data / "progress.db");
    store->SetInt("IsConsentSetted", 1);
    store->SetInt("PrivacyPolicy", 1);
    store->SetInt("LevelsUnlocked", missing);
  }
  const GameRun run = RunGame({"--headless", "--autoplay", number, "--seconds", "120", "--data-dir",
                               data.string(), "--asset-dir", assets.string()});
  EXPECT_EQ(run.exitCode, 2) << run.output;
  EXPECT_THAT(run.output, HasSubstr("autoplay: level " + number +
                                    " cannot be played: the game has no level template for it"));
  EXPECT_THAT(run.output, Not(HasSubstr("120 s of game time"))) << "it does not run until the time limit";
}

TEST(E2eMission, ACampaignFromAFreshSaveWinsAllThirtyLevelsInOrderInOneSave) {
#if defined(__SANITIZE_ADDRESS__)
  // Thirty levels in one run take far longer than a test may under the sanitizers; there every level is
  // still won on its own (LevelAutoplay), and the campaign runs in the optimised build.
  GTEST_SKIP() << "the campaign runs in the optimised build";
#endif
  for (int level = 0; level < 30; ++level)
    ASSERT_TRUE(std::filesystem::exists(GameAssets() / "prefabs" / "Levels" /
                                        ("Level" + std::to_string(level) + ".json")))
        << "every level is shipped";
  TempDir dir;
  const auto data = dir.path() / "data";
  const GameRun run = RunGame({"--headless", "--autoplay-campaign", "--data-dir", data.string()});
  for (int level = 1; level <= 30; ++level)
    EXPECT_THAT(run.output, HasSubstr("autoplay: level " + std::to_string(level) + " completed")) << level;
  EXPECT_THAT(run.output, HasSubstr("autoplay campaign: 30 levels won in one save; all 30 levels won"));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  const Progress progress = ReadProgress(data);
  EXPECT_EQ(progress.levelsUnlocked, 29) << "won one after another in the same save";
}

// Ways to lose level 2, each driven by a route of its own.
struct Loss {
  const char* name;
  const char* route;
  const char* outcome;
};

class E2eMissionLost : public ::testing::TestWithParam<Loss> {};

TEST_P(E2eMissionLost, EndsOnTheFailScreenWithItsReasonAndPaysNothing) {
  TempDir dir;
  const auto data = dir.path() / "data";
  ReturningPlayer(data, 1);
  const auto route = dir.Write("route.json", GetParam().route);
  const auto report = dir.path() / "report.json";
  const GameRun run = RunGame({"--headless", "--autoplay", "2", "--autoplay-route", route.string(),
                               "--seconds", "220", "--data-dir", data.string(), "--report", report.string()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr(std::string("autoplay: level 2 ") + GetParam().outcome));
  EXPECT_EQ(ReadReport(report)["scenes"], nlohmann::json::array({"MainMenu"})) << "home from the fail screen";
  EXPECT_EQ(ReadReport(report)["errors"], 0) << run.output;
  const Progress progress = ReadProgress(data);
  EXPECT_EQ(progress.coins, 0);
  EXPECT_EQ(progress.levelsUnlocked, 1);
  const auto events = Progressions(data / "progress.db");
  EXPECT_THAT(events, Contains("Fail:LevelNo1"));
  EXPECT_THAT(events, Not(Contains("Complete:LevelNo1")));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, E2eMissionLost,
    ::testing::Values(
        // Left standing, the clock runs out.
        Loss{"Idle", R"({"drive": false})", "failed: Time's Up"},
        // South down the main street, then off the paving over the quay wall into the canal.
        Loss{"IntoTheCanal",
             R"({"points": [[-20, 0, -3], [-3, 0, -16], [-3, 0, -88], [-13, 0, -102], [-14, 0, -130]],
                 "cruiseKmh": 35, "turnKmh": 14})",
             "failed: You Can't Drive a Truck in Water, then Level Failed"},
        // Along the kerb through the barrels: the first truck takes three hits.
        Loss{"ThroughTheHurdles", R"({"points": [[-108, 0, -4.7], [60, 0, -4.7]], "cruiseKmh": 30})",
             "failed: Level Failed"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace truck::testing
