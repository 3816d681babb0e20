// The levels of the living city, played by the autoplay driver with the traffic running: the toll levels
// charge their 50 coins once, and the long downtown run passes its officers (each stands while the truck
// goes by, none is run over) and opens shop doors on its way.
#include <gmock/gmock.h>

#include "core/CoinWallet.h"
#include "mission/Autoplay.h"
#include "mission/MissionController.h"
#include "platform/animation/Animator.h"
#include "platform/object/Instantiate.h"
#include "platform/store/Prefs.h"
#include "platform/time/Clock.h"
#include "support/EngineFixture.h"
#include "world/PoliceOfficer.h"
#include "world/ProximityDoor.h"
#include "world/TollPlaza.h"

namespace truck::testing {
namespace {

struct TollLevel {
  int level;
  int reward;
  int officers;  // walking the level's beat
};

class LivingCityLevels : public EngineTest, public ::testing::WithParamInterface<TollLevel> {};

TEST_P(LivingCityLevels, AreWonPayingTheTollOnceAndSparingTheOfficers) {
  const TollLevel& c = GetParam();
  Prefs::SetInt("CurrentLevel", c.level);
  Prefs::SetInt("CurrentVehicle", 0);
  CoinWallet::SetBalance(1000);
  ASSERT_TRUE(engine().scenes().LoadSceneNow("GamePlay"));
  Autoplay* driver = Autoplay::Install(c.level, "");
  ASSERT_NE(driver, nullptr);

  int stood = 0, doorsOpened = 0, tollsCharged = 0;
  std::vector<bool> standing, opened;
  while (driver->outcome().empty() && Time::time() < 600) {
    Frames(1);
    const auto officers = FindObjectsOfType<PoliceOfficer>();
    standing.resize(officers.size());
    for (std::size_t i = 0; i < officers.size(); ++i) {
      const bool now = officers[i]->animator && officers[i]->animator->GetBool(PoliceOfficer::kIdle);
      stood += now && !standing[i];
      standing[i] = now;
    }
    const auto doors = FindObjectsOfType<ProximityDoor>();
    opened.resize(std::max(opened.size(), doors.size()));
    for (std::size_t i = 0; i < doors.size(); ++i) {
      doorsOpened += doors[i]->open() && !opened[i];
      opened[i] = opened[i] || doors[i]->open();
    }
    tollsCharged = 0;
    for (const TollPlaza* plaza : FindObjectsOfType<TollPlaza>()) tollsCharged += plaza->charged();
  }
  EXPECT_EQ(driver->outcome(), "completed");
  EXPECT_EQ(tollsCharged, 1) << "one lane of one plaza took the toll";
  EXPECT_EQ(CoinWallet::Balance(), 1000 - 50 + c.reward);
  const auto officers = FindObjectsOfType<PoliceOfficer>();
  EXPECT_EQ(static_cast<int>(officers.size()), c.officers);
  for (const PoliceOfficer* officer : officers) EXPECT_FALSE(officer->dead());
  EXPECT_GE(stood, c.officers) << "each officer stood while the truck went by";
  if (c.officers > 0) {
    EXPECT_GT(doorsOpened, 0) << "shop doors opened as the truck passed";
  }
}

INSTANTIATE_TEST_SUITE_P(Tolls, LivingCityLevels,
                         ::testing::Values(TollLevel{26, 2500, 0}, TollLevel{28, 2800, 5}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

}  // namespace
}  // namespace truck::testing
