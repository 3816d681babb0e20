// Every level template the game ships is won by the autoplay driver with the real controls: its route,
// its zones, the truck's steps and the mission buttons fit together. A designer who moves a zone and
// not the route finds out here.
#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <vector>

#include "mission/Autoplay.h"
#include "mission/AutoplayRoute.h"
#include "mission/MissionController.h"
#include "mission/TruckController.h"
#include "platform/store/Prefs.h"
#include "platform/time/Clock.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

std::vector<int> ShippedLevels() {
  std::vector<int> levels;
  const std::regex name(R"(Level(\d+)\.json)");
  for (const auto& entry : std::filesystem::directory_iterator(GameAssets() / "prefabs" / "Levels")) {
    std::smatch m;
    const std::string file = entry.path().filename().string();
    if (std::regex_match(file, m, name)) levels.push_back(std::stoi(m[1]));
  }
  std::sort(levels.begin(), levels.end());
  return levels;
}

class LevelAutoplay : public EngineTest, public ::testing::WithParamInterface<int> {};

TEST_P(LevelAutoplay, IsWonWithTheRealControls) {
  const int level = GetParam();
  LogCapture log;
  Prefs::SetInt("CurrentLevel", level);
  Prefs::SetInt("CurrentVehicle", 0);
  ASSERT_TRUE(engine().scenes().LoadSceneNow("GamePlay"));
  Autoplay* driver = Autoplay::Install(level, "");
  ASSERT_NE(driver, nullptr);
  // Far past any level's clock: the mission ends one way or the other first.
  while (driver->outcome().empty() && Time::time() < 600) Frames(1);
  EXPECT_EQ(driver->outcome(), "completed");
  const MissionController* gm = MissionController::instance.get();
  ASSERT_NE(gm, nullptr);
  const AutoplayRoute* route = gm->level->GetComponent<AutoplayRoute>();
  ASSERT_NE(route, nullptr) << "the level keeps its autoplay data with it";
  EXPECT_GT(gm->secondsLeft, 0);
  ASSERT_TRUE(gm->playerTruck);
  EXPECT_EQ(gm->playerTruck->health, gm->playerTruck->maxHealth) << "the route keeps clear of the hurdles";
  EXPECT_THAT(log.Errors(), ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelAutoplay, ::testing::ValuesIn(ShippedLevels()),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
}  // namespace truck::testing
