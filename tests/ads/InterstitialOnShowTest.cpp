/*
 * Opens a result screen three times, the second time too soon after the first ad, to check that
 * each opening asks for an interstitial and the spacing decides.
 */
#include <gmock/gmock.h>

#include "ads/AdsFixture.h"
#include "ads/InterstitialOnShow.h"

namespace truck::testing {
namespace {

class InterstitialOnShowTest : public AdsTest {};

TEST_F(InterstitialOnShowTest, EachOpeningOfItsScreenAsksForAnInterstitial) {
  source.FillWith(QuickAd());
  MakeAds(SwitchDocument({SwitchEntry()}));
  ASSERT_TRUE(UntilReady());
  GameObject& screen = Make("ResultScreen");
  screen.SetActive(false);
  screen.AddComponent<InterstitialOnShow>();

  screen.SetActive(true);
  EXPECT_TRUE(AdShowing());
  ASSERT_TRUE(WatchAndClose());
  screen.SetActive(false);
  // The next ad is loaded again by now, so a missing ad cannot be why none shows.
  ASSERT_TRUE(UntilReady());
  screen.SetActive(true);
  EXPECT_FALSE(AdShowing()) << "inside the spacing";
  screen.SetActive(false);
  // The switches document sets a delay of 10 s, so this is just past it.
  RunGameSeconds(10.1);
  screen.SetActive(true);
  EXPECT_TRUE(AdShowing());
}

}  // namespace
}  // namespace truck::testing
