/*
 * Checks which ad sources InstallAdServices registers, in what order they are asked, and what a
 * second install does. The services are shared objects reached through Current(), so a test
 * installs or adds sources first and then reads the result back from them. The waterfall cases
 * compare full-screen mediation and the banner network side by side. The later tests follow one
 * load from a failing server source to the house ads, and the installed settings into the log.
 */
#include <gmock/gmock.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "ads/AdServices.h"
#include "ads/HouseAdSource.h"
#include "core/ProgressStore.h"
#include "platform/log/Log.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/BannerNetwork.h"
#include "platform/sdk/ScriptedAdSource.h"
#include "platform/ui/Widgets.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

class AdServicesTest : public EngineTest {
 public:
  // The banner network's sources, in waterfall order, as its adapter report lists them.
  std::vector<std::string> BannerSources() {
    // The callback may run on another thread, so the names are guarded and the flag is atomic. It
    // refers to these locals, and the spin below keeps them alive until it has reported.
    std::mutex mutex;
    std::vector<std::string> names;
    std::atomic<bool> reported{false};
    BannerNetwork::Current().Initialize([&](std::vector<BannerAdapterStatus> adapters) {
      std::lock_guard lock(mutex);
      for (const auto& adapter : adapters) names.push_back(adapter.name);
      reported = true;
    });
    while (!reported) std::this_thread::yield();
    // The flag is set while the callback still holds the mutex, so this waits for the callback to
    // let go before the names are copied out.
    std::lock_guard lock(mutex);
    return names;
  }
};

struct WaterfallCase {
  const char* name;
  std::string vastAddress;
  std::vector<std::string> sources;
};

class Waterfall : public AdServicesTest, public ::testing::WithParamInterface<WaterfallCase> {};

TEST_P(Waterfall, TheAdServerComesFirstWhenItHasAnAddressThenTheHouseAds) {
  AdSettings settings;
  // Only the rewarded address is set, yet both lists must gain the ad server: one address is
  // enough.
  settings.vast.rewardedUrl = GetParam().vastAddress;
  InstallAdServices(engine(), settings);
  EXPECT_EQ(AdMediation::Current().sourceNames(), GetParam().sources);
  EXPECT_EQ(BannerSources(), GetParam().sources);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, Waterfall,
    ::testing::Values(WaterfallCase{"HouseAdsOnly", "", {"house"}},
                      WaterfallCase{"AdServerThenHouseAds", "http://127.0.0.1:9/vast", {"vast", "house"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdServicesTest, AnAdTheServerCannotFillComesFromTheHouseAds) {
  ProgressStore::SetLevelsUnlocked(29);  // every truck but the first is for sale
  ScriptedAdSource server("vast");
  server.FailNext(1, "no ad in the VAST answer");
  AdMediation& sdk = AdMediation::Current();
  // The mediation gets a copy, but the loads are counted on the local object below, so copies of a
  // scripted source must share their state.
  sdk.AddSource(std::make_unique<ScriptedAdSource>(server));
  sdk.AddSource(std::make_unique<HouseAdSource>(HouseAdSettings{}, engine().queue()));
  sdk.SetEvents("unit", AdFormat::Interstitial, {});
  sdk.Load("unit");
  // Gives up after 5000 rounds of at least 1 ms, so a load that never finishes fails the assertion
  // instead of hanging.
  for (int i = 0; i < 5000 && !sdk.IsReady("unit"); ++i) {
    Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(sdk.IsReady("unit"));
  EXPECT_EQ(server.loadsAsked(AdFormat::Interstitial), 1) << "asked first";
  sdk.Show("unit");
  const GameObject* title = FindGameObject("FullScreenAd/Canvas/Title");
  ASSERT_NE(title, nullptr);
  EXPECT_THAT(title->GetComponent<Text>()->text, ::testing::StartsWith("THE ")) << "a truck of the showroom";
}

TEST_F(AdServicesTest, TheComponentsTakeTheInstalledSettingsAndTheKeyStaysOutOfTheLog) {
  EXPECT_EQ(InstalledAdSettings().interstitialUnitId, AdSettings{}.interstitialUnitId) << "defaults before";
  AdSettings settings;
  settings.sdkKey = "secret-key-of-the-account";
  settings.interstitialUnitId = "installed-interstitial";
  LogCapture log;
  InstallAdServices(engine(), settings);
  AdMediation::Current().Initialize();
  EXPECT_EQ(InstalledAdSettings().interstitialUnitId, "installed-interstitial");

  AdSettings second;
  second.interstitialUnitId = "second";
  InstallAdServices(engine(), second);
  EXPECT_TRUE(log.ContainsError("installed already"));
  EXPECT_EQ(InstalledAdSettings().interstitialUnitId, "installed-interstitial");
  // The refused install must not add a second house source either.
  EXPECT_EQ(AdMediation::Current().sourceNames(), std::vector<std::string>{"house"});
  for (const LogLine& line : log.Lines())
    EXPECT_THAT(line.text, ::testing::Not(::testing::HasSubstr("secret-key")));
}

}  // namespace
}  // namespace truck::testing
