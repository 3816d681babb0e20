/*
 * Checks that opening a screen sets the visibility of both loaded banners from the `show` flag of
 * its BannerVisibility, at once and without a frame in between.
 */
#include <gmock/gmock.h>

#include "ads/AdsFixture.h"
#include "ads/BannerVisibility.h"

namespace truck::testing {
namespace {

class BannerVisibilityTest : public AdsTest {};

TEST_F(BannerVisibilityTest, AScreenShowsOrHidesTheBannersWhenItOpens) {
  ScriptedAdSource banners("banners");
  banners.FillWith(QuickAd());
  BannerNetwork::Current().AddSource(std::make_unique<ScriptedAdSource>(banners));
  MakeAds(SwitchDocument({SwitchEntry({{"ShowBannerAdsFlag", true}})}));
  const auto visible = [] {
    int count = 0;
    for (const auto& banner : BannerNetwork::Current().banners()) count += banner.visible;
    return count;
  };
  ASSERT_TRUE(FramesUntil([&] { return visible() == 2; }));

  GameObject& hud = Make("DrivingHud");
  GameObject& pause = Make("PausePanel");
  // Inactive before the component is added, so that the later SetActive(true) is an opening with
  // `show` already set.
  for (GameObject* screen : {&hud, &pause}) screen->SetActive(false);
  hud.AddComponent<BannerVisibility>().show = false;
  pause.AddComponent<BannerVisibility>().show = true;

  hud.SetActive(true);
  EXPECT_EQ(visible(), 0) << "banners never cover the driving HUD";
  pause.SetActive(true);
  EXPECT_EQ(visible(), 2);
  pause.SetActive(false);
  // The HUD was still active under the pause panel, so it has to be closed before it can open
  // again.
  hud.SetActive(false);
  hud.SetActive(true);
  EXPECT_EQ(visible(), 0);
}

}  // namespace
}  // namespace truck::testing
