#pragma once
// The ad layer on a headless engine with the game's content (the full-screen ad overlay, the trucks):
// the network reachable, a scripted ad source in the mediation waterfall, and the long-lived "Ads" object
// as the first scene has it, whose bundled switches document is the one the test writes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "ads/AdController.h"
#include "ads/AdSwitchesDownload.h"
#include "ads/BannerAds.h"
#include "ads/MediationAds.h"
#include "core/CoinWallet.h"
#include "core/ProgressStore.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/BannerNetwork.h"
#include "platform/sdk/ScriptedAdSource.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineFixture.h"

namespace truck::testing {

// An entry of the switches document for this app: every switch given, then the test's changes on top.
inline nlohmann::json SwitchEntry(const nlohmann::json& changes = nlohmann::json::object()) {
  nlohmann::json entry = {{"BundleId", "com.truckmissions.game"},
                          {"ShowAdsFlag", true},
                          {"ShowRewardedInterstitialAdsFlag", false},
                          {"ShowCustomNativeAdsFlag", true},
                          {"ShowAdmobNativeAdsFlag", false},
                          {"ShowBannerAdsFlag", false},
                          {"ShowRewardedAdsFlag", true},
                          {"InterstitialAdDelayTime", "10"},
                          {"RewardedAdDelayTime", "30"}};
  entry.update(changes);
  return entry;
}

inline std::string SwitchDocument(const std::vector<nlohmann::json>& entries) {
  return nlohmann::json{{"AdIds", entries}}.dump();
}

// A picture ad any source can fill with: closable at once, watched to the end in a fraction of a second.
inline AdCreative QuickAd(const std::string& title = "A quick ad") {
  AdCreative ad;
  ad.title = title;
  ad.duration = 0.2;
  ad.skipOffset = 0;
  return ad;
}

class AdsTest : public EngineTest {
 public:
  // Asks for a waterfall without the scripted source: the test installs the game's own sources.
  struct GameWaterfall {};

  AdsTest() : AdsTest(GameWaterfall{}) {
    AdMediation::Current().AddSource(std::make_unique<ScriptedAdSource>(source));
  }
  explicit AdsTest(GameWaterfall) : source("scripted") {
    BannerAds::networkReady = false;
    CoinWallet::SetMissionRewardHandler(nullptr);
    CoinWallet::rewardedAdNumber = 0;
    engine().app().SetReachabilityOverride(true);
    ProgressStore::StoreConsent(true);  // a returning player: the ads do not wait for the question
    engine().resources().AddSearchRoot(dir.path());
  }
  ~AdsTest() override {
    CoinWallet::SetMissionRewardHandler(nullptr);
    BannerAds::networkReady = false;
  }

  // The "Ads" object with the four components and `switches` as its bundled document; its first frame
  // runs with the next Frames call.
  void MakeAds(const std::string& switches) {
    dir.Write("switches-under-test.json", switches);
    GameObject& ads = Make("Ads");
    controller = ads.AddComponent<AdController>();
    mediation = ads.AddComponent<MediationAds>();
    banners = ads.AddComponent<BannerAds>();
    download = ads.AddComponent<AdSwitchesDownload>();
    download->bundledDocument = "switches-under-test.json";
    Make("GameData").AddComponent<CoinWallet>();
  }

  // Frames after each of which the SDKs' callback threads have run everything handed to them (the
  // mediation SDK's initialisation included, once started), so their events reach the game at the next
  // frame however busy the machine is.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      EngineTest::Frames(1);
      SettleCallbacks();
    }
  }
  void SettleCallbacks() {
    AdMediation& sdk = AdMediation::Current();
    if (mediation && mediation->started()) WaitFor([&] { return sdk.initialized(); });
    if (sdk.initialized()) {
      auto reached = std::make_shared<std::atomic<bool>>(false);
      sdk.OnReady([reached] { *reached = true; });  // once ready, queued behind what was posted before
      WaitFor([&] { return reached->load(); });
    }
    auto reported = std::make_shared<std::atomic<bool>>(false);
    BannerNetwork::Current().Initialize([reported](std::vector<BannerAdapterStatus>) { *reported = true; });
    WaitFor([&] { return reported->load(); });
  }
  static void WaitFor(const std::function<bool()>& condition) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  }
  // Runs frames until the condition holds; false if it still does not after `limit` frames.
  bool FramesUntil(const std::function<bool()>& condition, int limit = 3000) {
    for (int i = 0; i < limit; ++i) {
      if (condition()) return true;
      Frames(1);
    }
    return condition();
  }
  // Runs frames, a millisecond apart, until the condition holds: for answers that cross the network.
  bool FramesUntilAnswered(const std::function<bool()>& condition, int limit = 5000) {
    for (int i = 0; i < limit; ++i) {
      if (condition()) return true;
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
  }
  // Until the ads are set up and an ad of each kind switched on is loaded, as the adapter knows.
  bool UntilReady() {
    return FramesUntil([&] {
      const AdMediation& sdk = AdMediation::Current();
      const bool interstitial =
          sdk.IsReady(mediation->interstitialUnitId) && !mediation->interstitialInProgress;
      const bool rewarded = sdk.IsReady(mediation->rewardedUnitId) && !mediation->rewardedInProgress;
      return mediation->setUpDone && (!controller->showInterstitials || interstitial) &&
             (!controller->showRewardedAds || rewarded);
    });
  }
  void RunGameSeconds(double seconds) {
    const double until = Time::time() + seconds;
    while (Time::time() < until - 1e-6) Frames(1);
  }
  bool AdShowing() { return AdMediation::Current().showing(); }
  // Watches the ad on screen to its end (a rewarded one pays) and closes it.
  bool WatchAndClose() {
    if (!FramesUntil([&] { return AdShowing(); })) return false;
    const double end = Time::unscaledTime() + 1;
    while (Time::unscaledTime() < end) Frames(1);
    if (!Ui::Click("FullScreenAd/Canvas/Close")) return false;
    return FramesUntil([&] { return !AdShowing(); });
  }

  TempDir dir;
  ScriptedAdSource source;
  Ref<AdController> controller;
  Ref<MediationAds> mediation;
  Ref<BannerAds> banners;
  Ref<AdSwitchesDownload> download;
};

}  // namespace truck::testing
