/*
 * Drives interstitial and rewarded ads through the mediation waterfall with a scripted source:
 * when loads start, how failures are retried, what a watched video pays, and what happens offline
 * or when a source throws. The script on `source` is set first, MakeAds builds the objects, and
 * frames then carry the answers back into the game. Back-off is measured in game time, so minutes
 * of it pass without real waiting. The outcome is read from the loads the source was asked for and
 * from the component's own failure counters and flags.
 */
#include <gmock/gmock.h>

#include <stdexcept>

#include "ads/AdsFixture.h"
#include "ads/MediationAds.h"
#include "platform/log/Log.h"

namespace truck::testing {
namespace {

class MediationAdsTest : public AdsTest {
 public:
  // The game times at which loads of the kind were asked and load failures taken in.
  struct LoadTimes {
    std::vector<double> loads, failures;
  };

  int Failures(AdFormat format) const {
    return format == AdFormat::Interstitial ? mediation->interstitialFailures : mediation->rewardedFailures;
  }
  LoadTimes WatchLoads(AdFormat format, std::size_t loads, double untilGameTime) {
    LoadTimes times;
    // Both counters are read before each frame, so an event is dated to the moment it is first
    // seen, and loads made before the call all get the starting time. The failure counter returns
    // to 0 on a successful load but the list does not shrink with it, so a watch should not run
    // across a success.
    while (Time::time() < untilGameTime && times.loads.size() < loads) {
      while (times.loads.size() < static_cast<std::size_t>(source.loadsAsked(format)))
        times.loads.push_back(Time::time());
      while (times.failures.size() < static_cast<std::size_t>(Failures(format)))
        times.failures.push_back(Time::time());
      Frames(1);
    }
    return times;
  }
  // Waits from each failure to the load that retries it.
  static std::vector<double> RetryDelays(const LoadTimes& times) {
    std::vector<double> delays;
    // Failure i is answered by load i + 1, the first load being no retry: loads at 0 and 3 with a
    // failure at 1 give one wait of 2.
    for (std::size_t i = 0; i + 1 < times.loads.size() && i < times.failures.size(); ++i)
      delays.push_back(times.loads[i + 1] - times.failures[i]);
    return delays;
  }
};

struct BackOffCase {
  const char* name;
  AdFormat format;
  nlohmann::json switches;  // only this kind on
  std::vector<double> delays;
  bool givesUp;  // no load after the last failure shown
};

class BackOff : public MediationAdsTest, public ::testing::WithParamInterface<BackOffCase> {};

TEST_P(BackOff, FailedLoadsAreRetriedAfterDoublingWaitsOfGameTime) {
  const BackOffCase& c = GetParam();
  source.FailNext(1000);
  MakeAds(SwitchDocument({SwitchEntry(c.switches)}));
  // One more load than waits, as each wait lies between two loads. The 400 s limit leaves room for
  // the rewarded case, whose waits add up to 2 + 4 + 8 + 16 + 32 + 64 + 64 = 190 s.
  const LoadTimes times = WatchLoads(c.format, c.delays.size() + 1, 400);
  const std::vector<double> delays = RetryDelays(times);
  ASSERT_EQ(delays.size(), c.delays.size());
  for (std::size_t i = 0; i < delays.size(); ++i)
    EXPECT_NEAR(delays[i], c.delays[i], 1e-3) << "retry " << i + 1;

  if (c.givesUp) {
    ASSERT_TRUE(FramesUntil([&] { return Failures(c.format) == static_cast<int>(c.delays.size()) + 1; }));
    // Far longer than 32 s, the wait that doubling would give next.
    RunGameSeconds(200);
    controller->ShowInterstitialAd();
    EXPECT_EQ(source.loadsAsked(c.format), static_cast<int>(c.delays.size()) + 1) << "never loaded again";
    EXPECT_TRUE(mediation->interstitialInProgress) << "left loading for good";
    EXPECT_FALSE(AdShowing());
  }
}

// The second 64 shows the cap, as doubling would have given 128.
INSTANTIATE_TEST_SUITE_P(Loads, BackOff,
                         ::testing::Values(BackOffCase{"InterstitialStopsAfterFiveFailures",
                                                       AdFormat::Interstitial,
                                                       {{"ShowRewardedAdsFlag", false}},
                                                       {2, 4, 8, 16},
                                                       true},
                                           BackOffCase{"RewardedRetriesForeverAtMost64sApart",
                                                       AdFormat::Rewarded,
                                                       {{"ShowAdsFlag", false}},
                                                       {2, 4, 8, 16, 32, 64, 64},
                                                       false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MediationAdsTest, ALoadThatSucceedsStartsTheBackOffAgain) {
  source.FailNext(3).FillWith(QuickAd());
  MakeAds(SwitchDocument({SwitchEntry({{"ShowRewardedAdsFlag", false}})}));
  ASSERT_TRUE(UntilReady());
  EXPECT_EQ(source.loadsAsked(AdFormat::Interstitial), 4);
  EXPECT_EQ(mediation->interstitialFailures, 0) << "reset by the load that succeeded";

  source.FailNext(1);
  controller->ShowInterstitialAd();
  ASSERT_TRUE(WatchAndClose());  // the close loads the next ad, which fails
  // Loads 1 to 4 belong to the start and load 5 is the failed one after the close, so loads[5] is
  // its retry. A wait of 2 s, where a fourth failure in a row would give 16, shows that the
  // back-off began anew.
  const LoadTimes times = WatchLoads(AdFormat::Interstitial, 6, Time::time() + 30);
  ASSERT_EQ(times.loads.size(), 6u);
  ASSERT_EQ(times.failures.size(), 1u);
  EXPECT_NEAR(times.loads[5] - times.failures[0], 2, 1e-3);
}

struct ReadinessCase {
  const char* name;
  bool sdkFirst;  // the SDK is ready before the switches arrive, or after
};

class Readiness : public MediationAdsTest, public ::testing::WithParamInterface<ReadinessCase> {};

TEST_P(Readiness, TheAdsAreSetUpByWhicheverOfSwitchesAndSdkComesSecond) {
  source.FillWith(QuickAd());
  MakeAds(SwitchDocument({SwitchEntry()}));
  // The disabled component holds its half back: the download does not apply the switches, or the
  // mediation component does not start the SDK.
  Component& late = GetParam().sdkFirst ? static_cast<Component&>(*download) : *mediation;
  late.SetEnabled(false);
  ASSERT_TRUE(FramesUntil([&] {
    return GetParam().sdkFirst ? AdMediation::Current().initialized() : download->switchesApplied;
  }));
  // Ten more frames would expose a set-up that did not wait for the other half.
  Frames(10);
  EXPECT_FALSE(mediation->setUpDone);
  EXPECT_EQ(source.loadsAsked(), 0);

  late.SetEnabled(true);
  ASSERT_TRUE(UntilReady());
  EXPECT_EQ(source.loadsAsked(AdFormat::Interstitial), 1);
  EXPECT_EQ(source.loadsAsked(AdFormat::Rewarded), 1);
}

INSTANTIATE_TEST_SUITE_P(Order, Readiness,
                         ::testing::Values(ReadinessCase{"SwitchesBeforeTheSdk", false},
                                           ReadinessCase{"SdkBeforeTheSwitches", true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RewardCase {
  const char* name;
  bool inMission;
  int coins;        // the balance afterwards
  int missionPaid;  // times the mission's handler ran
};

class Reward : public MediationAdsTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(Reward, AWatchedRewardedVideoPaysTheMenusOrTheRunningMission) {
  int missionPaid = 0;
  // A registered handler takes the reward in place of the wallet, so the balance stays 0 in a
  // mission. The fixture's destructor unregisters it.
  if (GetParam().inMission) CoinWallet::SetMissionRewardHandler([&] { ++missionPaid; });
  source.FillWith(QuickAd());
  MakeAds(SwitchDocument({SwitchEntry()}));
  ASSERT_TRUE(UntilReady());
  controller->ShowRewardedAd();
  ASSERT_TRUE(WatchAndClose());
  Frames(2);
  EXPECT_EQ(CoinWallet::Balance(), GetParam().coins);
  EXPECT_EQ(missionPaid, GetParam().missionPaid);
}

INSTANTIATE_TEST_SUITE_P(Payout, Reward,
                         ::testing::Values(RewardCase{"InTheMenus", false, 1000, 0},
                                           RewardCase{"InAMission", true, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MediationAdsTest, WithoutANetworkNothingIsAvailableAndNoLoadStarts) {
  // The two failures go to the first load of each kind, so that each has a retry due while the
  // network is gone.
  source.FailNext(2).FillWith(QuickAd());
  MakeAds(SwitchDocument({SwitchEntry()}));
  ASSERT_TRUE(FramesUntil([&] { return mediation->setUpDone; }));
  ASSERT_EQ(source.loadsAsked(), 2) << "the first load of each kind, both to fail";
  engine().app().SetReachabilityOverride(false);
  ASSERT_TRUE(
      FramesUntil([&] { return mediation->interstitialFailures == 1 && mediation->rewardedFailures == 1; }));
  RunGameSeconds(20);  // both retries come and find no network
  EXPECT_FALSE(mediation->IsInterstitialAvailable());
  EXPECT_FALSE(mediation->IsRewardedAvailable());
  EXPECT_EQ(source.loadsAsked(), 2);

  engine().app().SetReachabilityOverride(true);
  // With the network back, asking is what starts the load, within the call itself: the count goes
  // from 1 to 2 while the answer is still no.
  EXPECT_FALSE(mediation->IsInterstitialAvailable()) << "nothing ready yet; this query loads";
  EXPECT_EQ(source.loadsAsked(AdFormat::Interstitial), 2);
}

// A source whose loads raise an error, as a broken SDK would.
class ThrowingSource final : public AdSource {
 public:
  std::string name() const override { return "throwing"; }
  bool Serves(AdFormat) const override { return true; }
  void Load(const AdRequest&, Done) override { throw std::runtime_error("the SDK fell over"); }
};

TEST_F(MediationAdsTest, AnErrorInsideTheSdkIsLoggedAndTheGameGoesOn) {
  // The scripted source is taken out for interstitials so that the request can only be met by the
  // throwing one.
  source.SetServes(AdFormat::Interstitial, false);
  AdMediation::Current().AddSource(std::make_unique<ThrowingSource>());
  LogCapture log;
  MakeAds(SwitchDocument({SwitchEntry({{"ShowRewardedAdsFlag", false}})}));
  // Set-up has to finish although the first load throws; an exception that got out would end the
  // test here.
  ASSERT_TRUE(FramesUntil([&] { return mediation->setUpDone; }));
  EXPECT_TRUE(log.ContainsError("the SDK fell over"));
  EXPECT_FALSE(mediation->IsInterstitialAvailable());
  controller->ShowInterstitialAd();
  EXPECT_FALSE(AdShowing());
}

}  // namespace
}  // namespace truck::testing
