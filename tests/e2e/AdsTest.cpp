// The result screens' rewarded videos, through the real executable from its first scene: the ad entry
// point, the mediation SDK serving the game's house ads, the full-screen ad watched to the end and its
// close button, and the mission paying the offer chosen before the video.
//
// The scripts click at fixed times of the headless clock (60 frames a second). The times sit well after
// the screens they press appear: the menu about 6 s in; the fail screen of level 2 left idle (150 s on the
// clock) between 167 and 170 s; the completion screen of level 5 after the developer key N puts the truck
// in its bay at 40 s, by 50 s. The house rewarded video runs 10 s of unscaled time.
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

int Stored(const std::filesystem::path& data, const char* key) {
  return SqliteKeyValueStore::Open(data / "progress.db")->GetInt(key);
}

// Through the menus to a level: Play, the showroom's first truck, the level's button.
std::string ScriptToLevel(int number, const std::string& rest) {
  return R"({"events": [
    {"t": 9, "click": "Canvas/MainPanel/Play"},
    {"t": 10.5, "click": "Canvas/VehicleSelectionPanel/Controls/Select"},
    {"t": 12, "click": "Canvas/LevelSelectionPanel/Grid/Level)" +
         std::to_string(number) + R"("},)" + rest + "]}";
}

TEST(E2eAds, SkipLevelWatchedToTheEndUnlocksTheNextLevelAndLoadsIt) {
  TempDir dir;
  const auto data = dir.path() / "data";
  const auto report = dir.path() / "report.json";
  ReturningPlayer(data, 1);
  // Level 2 left standing until its clock runs out; SKIP LEVEL; the video to its end; closed.
  const auto script = dir.Write("skip.json", ScriptToLevel(2, R"(
    {"t": 180, "click": "Canvas/Fail/Skip"},
    {"t": 193, "click": "FullScreenAd/Canvas/Close"})"));
  const GameRun run = RunGame({"--headless", "--seconds", "230", "--script", script.string(), "--data-dir",
                               data.string(), "--report", report.string()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr("Rewarded ad received reward"));
  const auto summary = ReadReport(report);
  EXPECT_EQ(summary["errors"], 0) << "every click found its button on screen\n" << run.output;
  EXPECT_EQ(summary["scenes"][0], "GamePlay");

  EXPECT_EQ(Stored(data, "LevelsUnlocked"), 2) << "the skipped level counts as passed";
  EXPECT_EQ(Stored(data, "CurrentLevel"), 2);
  EXPECT_EQ(Stored(data, "Coins"), 0) << "skipping pays no coins";
  const auto events = Progressions(data / "progress.db");
  EXPECT_THAT(events, Contains("Fail:LevelNo1"));
  EXPECT_THAT(events, Contains("Start:LevelNo2")) << "the next level was loaded and started";
}

TEST(E2eAds, TripleCoinsWatchedToTheEndPaysTheLevelsRewardThreeTimes) {
  constexpr int kCoinsBefore = 100;
  constexpr int kLevelReward = 900;  // level 5's
  TempDir dir;
  const auto data = dir.path() / "data";
  const auto report = dir.path() / "report.json";
  ReturningPlayer(data, 4);
  SqliteKeyValueStore::Open(data / "progress.db")->SetInt("Coins", kCoinsBefore);
  // Level 5 won through the developer key that puts the truck in its bay; 3X COINS; the video; closed.
  const auto script = dir.Write("triple.json", ScriptToLevel(5, R"(
    {"t": 40, "key": "N", "down": true},
    {"t": 40.1, "key": "N", "down": false},
    {"t": 60, "click": "Canvas/Complete/Triple"},
    {"t": 73, "click": "FullScreenAd/Canvas/Close"})"));
  const GameRun run = RunGame({"--headless", "--developer", "--seconds", "80", "--script", script.string(),
                               "--data-dir", data.string(), "--report", report.string()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(ReadReport(report)["errors"], 0) << "every click found its button on screen\n" << run.output;
  EXPECT_THAT(Progressions(data / "progress.db"), Contains("Complete:LevelNo4"));
  EXPECT_EQ(Stored(data, "Coins"), kCoinsBefore + 3 * kLevelReward);
}

}  // namespace
}  // namespace truck::testing
