#include <gmock/gmock.h>

#include "ads/AdController.h"
#include "ads/AdsFixture.h"
#include "platform/sdk/BannerNetwork.h"

namespace truck::testing {
namespace {

class AdControllerTest : public AdsTest {
 public:
  // Ads set up from `entry`, every load filled, the first ad of each kind loaded.
  void StartReady(const nlohmann::json& entry = SwitchEntry()) {
    source.FillWith(QuickAd());
    MakeAds(SwitchDocument({entry}));
    ASSERT_TRUE(UntilReady());
  }
  void Request(AdFormat format) {
    if (format == AdFormat::Interstitial)
      controller->ShowInterstitialAd();
    else
      controller->ShowRewardedAd();
  }
  float Stamp(AdFormat format) const {
    return format == AdFormat::Interstitial ? controller->lastInterstitialShownAt
                                            : controller->lastRewardedShownAt;
  }
};

TEST_F(AdControllerTest, AtGameTimeZeroNeitherKindPassesTheSpacing) {
  Time::SetTimeScale(0);
  StartReady();
  ASSERT_EQ(Time::time(), 0.0);
  for (const AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded}) {
    Request(format);
    EXPECT_FALSE(AdShowing()) << AdFormatName(format) << ": 0 is not greater than -10 + 10";
  }
  Time::SetTimeScale(1);
  Frames(1);
  controller->ShowInterstitialAd();
  EXPECT_TRUE(AdShowing()) << "any game time after 0 passes";
}

TEST_F(AdControllerTest, TheSpacingIsTestedBeforeAnyLoadIsStarted) {
  Time::SetTimeScale(0);
  StartReady(SwitchEntry({{"ShowAdsFlag", false}}));
  controller->showInterstitials = true;  // switched on after the set-up, which left interstitials out

  controller->ShowInterstitialAd();
  EXPECT_EQ(source.loadsAsked(AdFormat::Interstitial), 0) << "dropped by the spacing, no load started";
  EXPECT_FALSE(mediation->interstitialSetUp);

  Time::SetTimeScale(1);
  Frames(1);
  controller->ShowInterstitialAd();
  EXPECT_FALSE(AdShowing()) << "this request only sets the kind up";
  EXPECT_TRUE(mediation->interstitialSetUp);
  EXPECT_EQ(source.loadsAsked(AdFormat::Interstitial), 1);
  ASSERT_TRUE(FramesUntil([&] { return AdMediation::Current().IsReady(mediation->interstitialUnitId); }));
  controller->ShowInterstitialAd();
  EXPECT_TRUE(AdShowing());
}

struct SpacingCase {
  const char* name;
  AdFormat format;
  const char* delay;  // the remote delay of the kind
  double after;       // game seconds after the last show
  bool shown;
};

class Spacing : public AdControllerTest, public ::testing::WithParamInterface<SpacingCase> {};

TEST_P(Spacing, ARequestIsMeasuredFromTheLastShowInGameTime) {
  const SpacingCase& c = GetParam();
  const char* member = c.format == AdFormat::Interstitial ? "InterstitialAdDelayTime" : "RewardedAdDelayTime";
  StartReady(SwitchEntry({{member, c.delay}}));
  Frames(1);
  Request(c.format);
  ASSERT_TRUE(AdShowing());
  const float shownAt = Stamp(c.format);
  EXPECT_FLOAT_EQ(shownAt, static_cast<float>(Time::time()));
  ASSERT_TRUE(WatchAndClose());
  ASSERT_TRUE(UntilReady()) << "the next ad is loaded after the close";

  RunGameSeconds(shownAt + c.after - Time::time());
  Request(c.format);
  EXPECT_EQ(AdShowing(), c.shown);
  if (!c.shown) {
    EXPECT_EQ(Stamp(c.format), shownAt);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Requests, Spacing,
    ::testing::Values(SpacingCase{"InterstitialAfter5s", AdFormat::Interstitial, "10", 5, false},
                      SpacingCase{"InterstitialAfter10s", AdFormat::Interstitial, "10", 10.1, true},
                      SpacingCase{"InterstitialWithNoDelayNextFrame", AdFormat::Interstitial, "0", 1.0 / 60,
                                  true},
                      SpacingCase{"RewardedInside30s", AdFormat::Rewarded, "30", 29.9, false},
                      SpacingCase{"RewardedAfter30s", AdFormat::Rewarded, "30", 30.1, true},
                      SpacingCase{"RewardedInsideTheRemoteDelay", AdFormat::Rewarded, "12", 11.9, false},
                      SpacingCase{"RewardedAfterTheRemoteDelay", AdFormat::Rewarded, "12", 12.1, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdControllerTest, AShowThatFoundNoAdLeavesTheStampWhereTheLastAdWas) {
  source.FailNext(1).FillWith(QuickAd());
  MakeAds(SwitchDocument({SwitchEntry()}));
  ASSERT_TRUE(FramesUntil([&] { return mediation->interstitialFailures == 1; }));
  const float before = controller->lastInterstitialShownAt;
  controller->ShowInterstitialAd();
  mediation->ShowInterstitial();
  EXPECT_FALSE(AdShowing());
  EXPECT_EQ(controller->lastInterstitialShownAt, before);

  // The next request is measured against the last ad actually shown, so it passes at once.
  ASSERT_TRUE(FramesUntil([&] { return AdMediation::Current().IsReady(mediation->interstitialUnitId); }));
  ASSERT_LT(Time::time(), 10);
  controller->ShowInterstitialAd();
  EXPECT_TRUE(AdShowing());
}

TEST_F(AdControllerTest, NoSpacingElapsesWhileThePauseHoldsTheTimeScaleAtZero) {
  StartReady();
  Frames(1);
  controller->ShowInterstitialAd();
  const float shownAt = controller->lastInterstitialShownAt;
  ASSERT_TRUE(WatchAndClose());
  ASSERT_TRUE(UntilReady());

  Time::SetTimeScale(0);
  Frames(60 * 20);  // twenty real seconds in the pause menu
  controller->ShowInterstitialAd();
  EXPECT_FALSE(AdShowing());
  Time::SetTimeScale(1);
  RunGameSeconds(shownAt + 10.1 - Time::time());
  controller->ShowInterstitialAd();
  EXPECT_TRUE(AdShowing());
}

TEST_F(AdControllerTest, BannersAreRetriedAfter5Then10Then15SecondsAndThenNever) {
  MakeAds(SwitchDocument({SwitchEntry({{"ShowBannerAdsFlag", true}})}));
  ASSERT_TRUE(FramesUntil([&] { return controller->bannerRetriesUsed == 1; }));
  std::vector<double> triesAt = {Time::time()};
  while (triesAt.size() < 3 && Time::time() < 100) {
    Frames(1);
    if (controller->bannerRetriesUsed > static_cast<int>(triesAt.size())) triesAt.push_back(Time::time());
  }
  ASSERT_EQ(triesAt.size(), 3u);
  EXPECT_NEAR(triesAt[1] - triesAt[0], 5, 1e-3);
  EXPECT_NEAR(triesAt[2] - triesAt[1], 10, 1e-3);

  // The third retry comes 15 s later: the network ready just before it, it asks for the banners.
  RunGameSeconds(triesAt[2] + 14.9 - Time::time());
  BannerAds::networkReady = true;
  EXPECT_TRUE(BannerNetwork::Current().banners().empty());
  RunGameSeconds(0.2);
  EXPECT_EQ(BannerNetwork::Current().banners().size(), 2u);
}

TEST_F(AdControllerTest, AfterThreeRetriesBannersAreNeverAskedForAgain) {
  MakeAds(SwitchDocument({SwitchEntry({{"ShowBannerAdsFlag", true}})}));
  ASSERT_TRUE(FramesUntil([&] { return controller->bannerRetriesUsed == 1; }));
  RunGameSeconds(31);
  EXPECT_EQ(controller->bannerRetriesUsed, 3);
  BannerAds::networkReady = true;
  RunGameSeconds(60);
  EXPECT_TRUE(BannerNetwork::Current().banners().empty());
  EXPECT_EQ(controller->bannerRetriesUsed, 3) << "never reset";
}

TEST_F(AdControllerTest, WithBannersSwitchedOffTheMediationAdapterIsStillSetUp) {
  StartReady(SwitchEntry({{"ShowBannerAdsFlag", false}}));
  EXPECT_TRUE(mediation->setUpDone);
  EXPECT_EQ(source.loadsAsked(AdFormat::Interstitial), 1);
  EXPECT_EQ(source.loadsAsked(AdFormat::Rewarded), 1);
  RunGameSeconds(20);
  EXPECT_EQ(controller->bannerRetriesUsed, 0);
  EXPECT_TRUE(BannerNetwork::Current().banners().empty());
}

}  // namespace
}  // namespace truck::testing
