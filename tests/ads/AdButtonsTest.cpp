#include <gmock/gmock.h>

#include "ads/AdButtons.h"
#include "ads/AdsFixture.h"

namespace truck::testing {
namespace {

struct ButtonCase {
  const char* name;
  bool reachable;
  std::function<void(AdButtons&)> press;
  bool shown;
  int number;  // the rewarded video recorded as asked for
};

class Buttons : public AdsTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(Buttons, AskForTheirAdOnlyWhileTheNetworkIsReachable) {
  const ButtonCase& c = GetParam();
  source.FillWith(QuickAd());
  MakeAds(SwitchDocument({SwitchEntry()}));
  ASSERT_TRUE(UntilReady());
  AdButtons& buttons = Make("Buttons").AddComponent<AdButtons>();
  engine().app().SetReachabilityOverride(c.reachable);
  EXPECT_EQ(buttons.IsNetworkReachable(), c.reachable);
  const int loads = source.loadsAsked();

  c.press(buttons);
  EXPECT_EQ(AdShowing(), c.shown);
  EXPECT_EQ(CoinWallet::rewardedAdNumber, c.number);
  Frames(10);
  EXPECT_EQ(source.loadsAsked(), loads) << "nothing more is loaded";
}

const auto kRewarded = [](AdButtons& b) { b.ShowRewarded(); };
const auto kNumbered = [](AdButtons& b) { b.ShowRewardedNumber(4); };
const auto kInterstitial = [](AdButtons& b) { b.ShowInterstitial(); };

INSTANTIATE_TEST_SUITE_P(Presses, Buttons,
                         ::testing::Values(ButtonCase{"RewardedOnline", true, kRewarded, true, 9999},
                                           ButtonCase{"NumberedOnline", true, kNumbered, true, 4},
                                           ButtonCase{"InterstitialOnline", true, kInterstitial, true, 0},
                                           ButtonCase{"RewardedOffline", false, kRewarded, false, 0},
                                           ButtonCase{"NumberedOffline", false, kNumbered, false, 0},
                                           ButtonCase{"InterstitialOffline", false, kInterstitial, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace truck::testing
