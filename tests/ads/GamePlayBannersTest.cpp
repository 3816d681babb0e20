// The banners in the shipped gameplay scene: out of the way while the player drives, back on the pause
// and result screens.
#include <gmock/gmock.h>

#include "ads/AdsFixture.h"
#include "mission/MissionController.h"
#include "platform/object/SceneManager.h"
#include "platform/store/Prefs.h"
#include "platform/ui/UiSystem.h"

namespace truck::testing {
namespace {

class GamePlayBannersTest : public AdsTest {
 public:
  static int VisibleBanners() {
    int count = 0;
    for (const auto& banner : BannerNetwork::Current().banners()) count += banner.visible;
    return count;
  }
};

TEST_F(GamePlayBannersTest, TheDrivingHudHidesTheBannersAndThePauseScreenShowsThem) {
  ScriptedAdSource banners("banners");
  banners.FillWith(QuickAd());
  BannerNetwork::Current().AddSource(std::make_unique<ScriptedAdSource>(banners));
  MakeAds(SwitchDocument({SwitchEntry({{"ShowBannerAdsFlag", true}})}));
  DontDestroyOnLoad(controller->gameObject());  // the ads live for the whole run, as in the first scene
  ASSERT_TRUE(FramesUntil([] { return VisibleBanners() == 2; }));

  Prefs::SetInt("CurrentLevel", 0);
  Prefs::SetInt("CurrentVehicle", 0);
  ASSERT_TRUE(engine().scenes().LoadSceneNow("GamePlay"));
  MissionController* mission = MissionController::instance.get();
  ASSERT_NE(mission, nullptr);
  ASSERT_TRUE(FramesUntil([&] {
    return mission->objectivePanel && mission->objectivePanel->activeInHierarchy();
  })) << "the fly-by ends on the objective";
  ASSERT_TRUE(Ui::Click("Canvas/Objective/Start"));
  ASSERT_TRUE(mission->drivingHud->activeInHierarchy());
  EXPECT_EQ(VisibleBanners(), 0) << "banners never cover the driving buttons";

  mission->Pause();
  EXPECT_EQ(VisibleBanners(), 2);
  mission->Resume();
  EXPECT_EQ(VisibleBanners(), 0);
}

}  // namespace
}  // namespace truck::testing
