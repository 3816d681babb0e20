// The whole rewarded-ad road against a loopback ad server: the game's waterfall (the ad server, then the
// house ads) installed on the engine, the mediation adapter and the entry point asking for an ad, the
// overlay watched or closed, the reward paid by the coin wallet and the tracking addresses heard.
#include <gmock/gmock.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ads/AdServices.h"
#include "ads/AdSettings.h"
#include "ads/AdsFixture.h"
#include "platform/ui/Widgets.h"
#include "platform_net/VastServer.h"

namespace truck::testing {
namespace {

using namespace std::chrono_literals;

// The server is a base ahead of the engine's fixture, so it outlives the engine and its HTTP client.
class VastWaterfall : public WithVastServer, public AdsTest {
 public:
  VastWaterfall() : AdsTest(GameWaterfall{}) {}

  // Settings with the rewarded ad tag on the loopback server and short house ads.
  AdSettings Settings(const std::string& tag) const {
    AdSettings settings;
    settings.vast.rewardedUrl = server.Url(tag);
    settings.vast.timeout = 3s;
    settings.house.rewardedSeconds = 1;
    return settings;
  }

  // Installs the game's waterfall, then the "Ads" object with rewarded videos as the only full-screen ads.
  void StartAds(const AdSettings& settings) {
    InstallAdServices(engine(), settings);
    EXPECT_EQ(AdMediation::Current().sourceNames(), (std::vector<std::string>{"vast", "house"}));
    MakeAds(SwitchDocument({SwitchEntry({{"ShowAdsFlag", false}})}));
  }

  bool RewardedReady() {
    return mediation->setUpDone && AdMediation::Current().IsReady(mediation->rewardedUnitId) &&
           !mediation->rewardedInProgress;
  }

  // Frames of viewing: the overlay counts in unscaled time while the game is paused under it.
  void Watch(double seconds) {
    const double end = Time::unscaledTime() + seconds;
    while (Time::unscaledTime() < end) Frames(1);
  }

  // Asks for the rewarded ad through the entry point, watches it for `seconds` and closes it.
  void ShowWatchAndClose(double seconds) {
    controller->ShowRewardedAd();
    ASSERT_TRUE(FramesUntil([&] { return AdShowing(); })) << "no ad on screen";
    Watch(seconds);
    ASSERT_TRUE(Ui::Click("FullScreenAd/Canvas/Close"));
    ASSERT_TRUE(FramesUntil([&] { return !AdShowing(); }));
  }

  std::string TitleOnScreen() {
    const GameObject* title = world().Find("FullScreenAd/Canvas/Title");
    return title ? title->GetComponent<Text>()->text : std::string();
  }

  bool PingedAll(const std::vector<std::string>& targets) const {
    for (const std::string& target : targets)
      if (!server.Pinged(target)) return false;
    return true;
  }
};

struct ViewingCase {
  const char* name;
  double watched;                   // seconds on screen before Close is pressed; the clip runs 2 s
  int coins;                        // paid for it in the menus
  std::vector<std::string> pinged;  // tracking addresses the server hears
  std::vector<std::string> silent;  // and those it must not
};

class VastVideo : public VastWaterfall, public ::testing::WithParamInterface<ViewingCase> {};

TEST_P(VastVideo, TheServersVideoIsShownAndPaysOnlyWhenWatchedToTheEnd) {
  const ViewingCase& c = GetParam();
  LogCapture log;
  StartAds(Settings("/vast/inline-video.xml"));
  ASSERT_TRUE(FramesUntilAnswered([&] { return RewardedReady(); })) << "no rewarded ad loaded";
  EXPECT_TRUE(log.Contains("loaded from vast"));
  EXPECT_FALSE(log.Contains("loaded from house"));
  const int before = CoinWallet::Balance();

  ASSERT_NO_FATAL_FAILURE(ShowWatchAndClose(c.watched));
  EXPECT_TRUE(FramesUntilAnswered([&] { return PingedAll(c.pinged); }))
      << ::testing::PrintToString(server.Pings());
  // The reward would reach the wallet within a couple of settled frames; more time must not pay twice.
  Frames(5);
  RunGameSeconds(2);
  EXPECT_EQ(CoinWallet::Balance(), before + c.coins);
  for (const std::string& target : c.silent) EXPECT_FALSE(server.Pinged(target)) << target;
}

INSTANTIATE_TEST_SUITE_P(Viewing, VastVideo,
                         ::testing::Values(ViewingCase{"WatchedToTheEnd",
                                                       3,
                                                       1000,
                                                       {"/track/impression", "/track/start",
                                                        "/track/firstQuartile", "/track/midpoint",
                                                        "/track/thirdQuartile", "/track/complete",
                                                        "/track/complete-2"},
                                                       {"/track/skip"}},
                                           ViewingCase{"ClosedEarly",
                                                       0.6,
                                                       0,
                                                       {"/track/impression", "/track/start", "/track/skip"},
                                                       {"/track/complete", "/track/complete-2"}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ServerFaultCase {
  const char* name;
  const char* tag;
  std::function<void(VastServer&, AdSettings&)> arrange;
  const char* cause;  // a fragment of the ad server's failure, as the mediation logs it
};

class ServerFault : public VastWaterfall, public ::testing::WithParamInterface<ServerFaultCase> {};

TEST_P(ServerFault, TheRewardedAdComesFromTheHouseAdsAndPaysOnce) {
  const ServerFaultCase& c = GetParam();
  ProgressStore::SetLevelsUnlocked(29);  // every truck but the first is for sale: house ads promote trucks
  AdSettings settings = Settings(c.tag);
  c.arrange(server, settings);
  LogCapture log;
  StartAds(settings);
  ASSERT_TRUE(FramesUntilAnswered([&] { return RewardedReady(); })) << "no rewarded ad loaded";
  EXPECT_TRUE(log.Contains("vast has no rewarded ad"));
  EXPECT_TRUE(log.Contains(c.cause)) << "the ad server was asked first and failed for this reason";
  EXPECT_TRUE(log.Contains("loaded from house"));
  const int before = CoinWallet::Balance();

  controller->ShowRewardedAd();
  ASSERT_TRUE(FramesUntil([&] { return AdShowing(); })) << "no ad on screen";
  EXPECT_THAT(TitleOnScreen(), ::testing::StartsWith("THE ")) << "a truck of the showroom";
  Watch(InstalledAdSettings().house.rewardedSeconds + 0.5);
  ASSERT_TRUE(Ui::Click("FullScreenAd/Canvas/Close"));
  ASSERT_TRUE(FramesUntil([&] { return !AdShowing(); }));
  Frames(5);
  RunGameSeconds(2);
  EXPECT_EQ(CoinWallet::Balance(), before + 1000);
  EXPECT_FALSE(server.Pinged("/track/impression")) << "no ad of the server was shown";
}

const auto kNothing = [](VastServer&, AdSettings&) {};

INSTANTIATE_TEST_SUITE_P(
    Answers, ServerFault,
    ::testing::Values(ServerFaultCase{"Http500", "/vast/inline-video.xml",
                                      [](VastServer& s, AdSettings&) {
                                        s.AnswerWith("/vast/inline-video.xml", 500);
                                      },
                                      "HTTP 500"},
                      ServerFaultCase{"HeldPastTheTimeout", "/vast/inline-video.xml",
                                      [](VastServer& s, AdSettings& settings) {
                                        s.Hold("/vast/inline-video.xml");
                                        settings.vast.timeout = 300ms;
                                      },
                                      "timed out"},
                      ServerFaultCase{"TruncatedXml", "/vast/truncated.xml", kNothing, "malformed XML"},
                      ServerFaultCase{"MalformedXml", "/vast/malformed.xml", kNothing, "malformed XML"}),
    [](const auto& info) { return std::string(info.param.name); });

struct InFlightCase {
  const char* name;
  const char* held;  // the request that never answers
};

class InFlight : public VastWaterfall, public ::testing::WithParamInterface<InFlightCase> {};

// Shutting the game down while the ad server keeps a request open must not wait for it: the engine goes
// here, the server after the test. The test finishing is the check.
TEST_P(InFlight, TheEngineShutsDownWithoutWaitingForTheServer) {
  server.Hold(GetParam().held);
  AdSettings settings = Settings("/vast/inline-video.xml");
  settings.vast.timeout = 60s;  // far beyond the test: only a shutdown that waits would notice it
  StartAds(settings);
  ASSERT_TRUE(FramesUntil([&] { return mediation->setUpDone && mediation->rewardedInProgress; }));
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    std::this_thread::sleep_for(2ms);
  }
  EXPECT_TRUE(mediation->rewardedInProgress) << "the load is still waiting on the server";
  EXPECT_FALSE(AdMediation::Current().IsReady(mediation->rewardedUnitId)) << "nothing fell through yet";

  Restart(GameAssets());
}

INSTANTIATE_TEST_SUITE_P(Shutdown, InFlight,
                         ::testing::Values(InFlightCase{"TheAdTag", "/vast/inline-video.xml"},
                                           InFlightCase{"TheVideo", "/media/clip.mp4"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace truck::testing
