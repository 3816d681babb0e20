/*
 * Activates a screen carrying the component and checks that a rewarded ad appears with the
 * component's number recorded in the coin wallet, and that neither happens offline. The set-up
 * waits for a loaded ad and builds the screen inactive, so each test decides when the first
 * opening happens.
 */
#include <gmock/gmock.h>

#include "ads/AdsFixture.h"
#include "ads/RewardedOnShow.h"

namespace truck::testing {
namespace {

class RewardedOnShowTest : public AdsTest {
 public:
  void SetUp() override {
    source.FillWith(QuickAd());
    MakeAds(SwitchDocument({SwitchEntry()}));
    ASSERT_TRUE(UntilReady());
    screen = Make("Screen");
    screen->SetActive(false);
    screen->AddComponent<RewardedOnShow>().rewardedAdNumber = 3;
  }
  Ref<GameObject> screen;
};

TEST_F(RewardedOnShowTest, EachOpeningOfItsScreenAsksForARewardedVideo) {
  screen->SetActive(true);
  EXPECT_TRUE(AdShowing());
  EXPECT_EQ(CoinWallet::rewardedAdNumber, 3);
  ASSERT_TRUE(WatchAndClose());
  screen->SetActive(false);
  ASSERT_TRUE(UntilReady());

  RunGameSeconds(31);
  screen->SetActive(true);
  EXPECT_TRUE(AdShowing()) << "asked again, the spacing passed";
}

TEST_F(RewardedOnShowTest, WithoutANetworkItAsksForNothing) {
  // The ad was loaded during set-up, so a missing ad here comes from the lost network and not from
  // an empty slot.
  engine().app().SetReachabilityOverride(false);
  const int loads = source.loadsAsked();
  screen->SetActive(true);
  EXPECT_FALSE(AdShowing());
  EXPECT_EQ(CoinWallet::rewardedAdNumber, 0) << "no number recorded either";
  EXPECT_EQ(source.loadsAsked(), loads);
}

}  // namespace
}  // namespace truck::testing
