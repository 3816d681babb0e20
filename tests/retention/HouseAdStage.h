#pragma once
// The ad layer as the first scene sets it up, serving the game's own house ads, for tests that ask for a
// rewarded video through a screen's button and watch it. The SDK reports on a thread of its own, so the
// waits below run frames until what they wait for has arrived (bounded).
#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <thread>

#include "ads/AdServices.h"
#include "ads/AdSettings.h"
#include "core/ProgressStore.h"
#include "ads/MediationAds.h"
#include "platform/app/Application.h"
#include "platform/sdk/AdMediation.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineFixture.h"

namespace truck::testing {

// The ad objects of the first scene: the entry point, the mediation adapter and the switches document.
inline nlohmann::json AdObjects() {
  return nlohmann::json::parse(R"([
    {"name": "Ads", "components": [
      {"type": "AdController"}, {"type": "MediationAds"}, {"type": "AdSwitchesDownload"}]}])");
}

// Installs the game's ad services (before the ad objects wake, as the executable does) with the network
// up.
inline void InstallHouseAds(EngineTest& test) {
  test.engine().app().SetReachabilityOverride(true);
  ProgressStore::StoreConsent(true);  // a returning player: the ads do not wait for the question
  InstallAdServices(test.engine(), AdSettings::LoadAsset(test.engine().resources()));
}

// Runs frames until `done` holds; false if it still does not after `maxFrames`.
inline bool RunFramesUntil(EngineTest& test, const std::function<bool()>& done, int maxFrames = 3000) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    test.Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

inline bool RewardedVideoReady() {
  const MediationAds* ads = MediationAds::Instance();
  return ads && AdMediation::Current().IsReady(ads->rewardedUnitId);
}

inline bool AdOnScreen() {
  return AdMediation::Current().showing();
}

// Watches the rewarded ad on screen to its end and closes it.
inline void WatchToTheEndAndClose(EngineTest& test) {
  test.engine().RunSeconds(InstalledAdSettings().house.rewardedSeconds + 0.5);
  Ui::Click("FullScreenAd/Canvas/Close");
}

}  // namespace truck::testing
