/*
 * Drives the loading, showing and retrying of both ad kinds as a chain of small steps. Start
 * registers SetUpAds for the SDK's ready event; set-up registers the handlers of a unit and starts
 * its first load. From then on the events keep the cycle going: a close or a failed show leads to
 * an availability query, and that query starts the next load if none is running. The in-progress
 * flags are what prevent two loads of one kind at once, so each step that ends a load must settle
 * its flag.
 */
#include "ads/MediationAds.h"

#include <algorithm>
#include <cmath>

#include "ads/AdController.h"
#include "ads/AdServices.h"
#include "ads/AdSwitchesDownload.h"
#include "ads/SdkCall.h"
#include "core/CoinWallet.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/object/Registry.h"
#include "platform/sdk/AdMediation.h"
#include "platform/time/Clock.h"

namespace truck {
namespace {

constexpr const char* kSdk = "mediation";

constexpr int kInterstitialGivesUpAfter = 4;  // consecutive failures still retried
constexpr int kLongestBackOffExponent = 6;

// One failure waits 2 seconds, three wait 8, and six or more wait 64.
float BackOffSeconds(int failures) {
  return std::pow(2.0f, static_cast<float>(std::min(kLongestBackOffExponent, failures)));
}

// An SDK handler that logs its line on the callback thread before handing the step on.
std::function<void()> LoggedFirst(const char* line, std::function<void()> step) {
  // Only the pointer to the line is captured, so the text must outlive the handler, as string
  // literals do.
  return [line, step = std::move(step)] {
    log::Info(line);
    step();
  };
}

// An SDK handler whose error text the step does not need.
std::function<void(const std::string&)> WithoutError(std::function<void()> step) {
  return [step = std::move(step)](const std::string&) { step(); };
}

bool SwitchesApplied() {
  const AdSwitchesDownload* download = AdSwitchesDownload::Instance();
  return download && download->switchesApplied;
}

}  // namespace

void MediationAds::Awake() {
  Singleton::Awake();
  const AdSettings& settings = InstalledAdSettings();
  interstitialUnitId = settings.interstitialUnitId;
  rewardedUnitId = settings.rewardedUnitId;
}

void MediationAds::Start() {
  // A duplicate component must not start the SDK a second time.
  if (Instance() != this) return;
  GuardedSdkCall(kSdk, [&] {
    AdMediation& sdk = AdMediation::Current();
    // Registered before Initialize, so that a ready report cannot come too early to be heard.
    sdk.OnReady(OnMainThread(&MediationAds::SetUpAds));
    sdk.Initialize();
  });
}

std::function<void()> MediationAds::OnMainThread(void (MediationAds::*step)()) {
  // The queue is fetched here, while still on the main thread, so the handler itself touches only
  // the queue and its captured values. Whether the component still exists is tested inside the
  // posted step, just before it runs.
  return [queue = Engine::Current().queue(), self = Ref<MediationAds>(this), step] {
    queue->Post([self, step] {
      if (self) (self.get()->*step)();
    });
  };
}

void MediationAds::SetUpAds() {
  GuardedSdkCall(kSdk, [&] {
    if (setUpDone) return;
    // Leaving before setUpDone is set lets a later call try again.
    if (!AdMediation::Current().initialized() || !SwitchesApplied()) return;
    const AdController* controller = AdController::Instance();
    // Each set-up has its own guard, so an error in the interstitials does not keep the rewarded
    // videos from being set up.
    if (controller && controller->showInterstitials) SetUpInterstitials();
    if (controller && controller->showRewardedAds) SetUpRewarded();
    setUpDone = true;
  });
}

void MediationAds::SetUpInterstitials() {
  GuardedSdkCall(kSdk, [&] {
    // Set before LoadInterstitial is called below; otherwise that call would come back here
    // without end.
    interstitialSetUp = true;
    AdEvents events;
    events.loaded = LoggedFirst("Interstitial loaded", OnMainThread(&MediationAds::InterstitialLoaded));
    events.loadFailed = WithoutError(OnMainThread(&MediationAds::InterstitialLoadFailed));
    events.displayFailed = WithoutError(OnMainThread(&MediationAds::InterstitialNotShown));
    events.hidden = OnMainThread(&MediationAds::InterstitialClosed);
    events.revenuePaid = [](double) {};
    // The handlers are in place before the load starts, so its outcome is not missed.
    AdMediation::Current().SetEvents(interstitialUnitId, AdFormat::Interstitial, std::move(events));
    if (!interstitialInProgress) LoadInterstitial();
  });
}

void MediationAds::SetUpRewarded() {
  GuardedSdkCall(kSdk, [&] {
    rewardedSetUp = true;
    AdEvents events;
    events.loaded = LoggedFirst("Rewarded ad loaded", OnMainThread(&MediationAds::RewardedLoaded));
    events.loadFailed = WithoutError(OnMainThread(&MediationAds::RewardedLoadFailed));
    events.displayFailed = WithoutError(OnMainThread(&MediationAds::RewardedNotShown));
    events.hidden = OnMainThread(&MediationAds::RewardedNotShown);
    events.rewardEarned =
        LoggedFirst("Rewarded ad received reward", OnMainThread(&MediationAds::RewardEarned));
    events.displayed = [] {};
    events.clicked = [] {};
    events.revenuePaid = [](double) {};
    AdMediation::Current().SetEvents(rewardedUnitId, AdFormat::Rewarded, std::move(events));
    if (!rewardedInProgress) LoadRewarded();
  });
}

void MediationAds::LoadInterstitial() {
  GuardedSdkCall(kSdk, [&] {
    if (!interstitialSetUp) {
      // Set-up calls this method again, and with the flag now set the second call reaches the
      // load.
      SetUpInterstitials();
      return;
    }
    interstitialInProgress = true;
    AdMediation::Current().Load(interstitialUnitId);
  });
}

void MediationAds::LoadRewarded() {
  GuardedSdkCall(kSdk, [&] {
    if (!rewardedSetUp) {
      SetUpRewarded();
      return;
    }
    rewardedInProgress = true;
    AdMediation::Current().Load(rewardedUnitId);
  });
}

bool MediationAds::IsInterstitialAvailable() {
  return GuardedSdkQuery(kSdk, [&] {
    if (!IsNetworkReachable()) return false;
    AdMediation& sdk = AdMediation::Current();
    if (!sdk.initialized()) return false;
    if (sdk.IsReady(interstitialUnitId)) return true;
    // The load started here cannot help this query, which still answers false; the caller has to
    // ask again later.
    if (!interstitialInProgress) LoadInterstitial();
    return false;
  });
}

bool MediationAds::IsRewardedAvailable() {
  return GuardedSdkQuery(kSdk, [&] {
    if (!IsNetworkReachable()) return false;
    AdMediation& sdk = AdMediation::Current();
    if (!sdk.initialized()) return false;
    if (sdk.IsReady(rewardedUnitId)) return true;
    if (!rewardedInProgress) LoadRewarded();
    return false;
  });
}

void MediationAds::ShowInterstitial() {
  GuardedSdkCall(kSdk, [&] {
    AdMediation& sdk = AdMediation::Current();
    if (!sdk.IsReady(interstitialUnitId)) return;
    sdk.Show(interstitialUnitId);
    // The time is stamped after the call, so a show that throws leaves the previous time in place.
    if (AdController* controller = AdController::Instance())
      controller->lastInterstitialShownAt = static_cast<float>(Time::time());
  });
}

void MediationAds::ShowRewarded() {
  GuardedSdkCall(kSdk, [&] {
    AdMediation& sdk = AdMediation::Current();
    if (!sdk.IsReady(rewardedUnitId)) return;
    sdk.Show(rewardedUnitId);
    if (AdController* controller = AdController::Instance())
      controller->lastRewardedShownAt = static_cast<float>(Time::time());
  });
}

bool MediationAds::IsNetworkReachable() const {
  return Engine::Current().app().IsReachable();
}

void MediationAds::InterstitialLoaded() {
  interstitialFailures = 0;
  interstitialInProgress = false;
}

void MediationAds::InterstitialLoadFailed() {
  const int failures = ++interstitialFailures;
  // Past the last retry the load stays "in progress", so no later query starts one: interstitials are
  // off for the rest of the run.
  if (failures > kInterstitialGivesUpAfter) return;
  // Cleared before the wait, so another query may start a load sooner. The delayed query then
  // finds it running or ready and starts no second one.
  interstitialInProgress = false;
  StartSequence(QueryAfter(BackOffSeconds(failures), &MediationAds::IsInterstitialAvailable));
}

void MediationAds::InterstitialNotShown() {
  interstitialInProgress = false;
  IsInterstitialAvailable();
}

void MediationAds::InterstitialClosed() {
  log::Info("Interstitial dismissed");
  InterstitialNotShown();
}

void MediationAds::RewardedLoaded() {
  rewardedFailures = 0;
  rewardedInProgress = false;
}

void MediationAds::RewardedLoadFailed() {
  const int failures = ++rewardedFailures;
  rewardedInProgress = false;
  StartSequence(QueryAfter(BackOffSeconds(failures), &MediationAds::IsRewardedAvailable));
}

// The flag needs no reset here, as both outcomes of a rewarded load already clear it.
void MediationAds::RewardedNotShown() {
  IsRewardedAvailable();
}

// Payment hangs on the SDK's reward event alone; closing the video pays nothing by itself.
void MediationAds::RewardEarned() {
  if (CoinWallet* wallet = CoinWallet::Instance())
    wallet->RewardedAdWatched();
  else
    log::Error("ads: a rewarded video was watched but there is no coin wallet to pay it");
}

// The query's answer is dropped: it is called for the load it may start.
Sequence MediationAds::QueryAfter(float seconds, bool (MediationAds::*query)()) {
  co_await WaitForSeconds{seconds};
  (this->*query)();
}

TRUCK_COMPONENT(MediationAds) {
  type.Field("dontDestroyOnLoad", &MediationAds::dontDestroyOnLoad);
}

}  // namespace truck
