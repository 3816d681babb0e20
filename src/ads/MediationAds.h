#pragma once
// The game's adapter of the mediation SDK for the two full-screen ad kinds, interstitials and rewarded
// videos. On its first frame it starts the SDK. It sets up the ad kinds that AdController's switches allow
// once the SDK is ready and the remote ad switches have been applied: both try, whichever comes second
// succeeds. It keeps one ad of each kind loaded, loads the next one after every close or failed show, and
// retries a failed load after 2^min(6, n) seconds of game time, n being the consecutive failures: the
// interstitial gives up for the run after its fifth, the rewarded video never does. A kind switched off at
// set-up is set up by its first request made while its switch is on (that request itself is dropped).
//
// The SDK reports on its callback thread; every handler only posts its step to the main-thread queue, so
// all fields here are read and written on the main thread. A reward earned is paid through the coin
// wallet. Every SDK call is wrapped: an error inside is logged and the operation ends without effect (an
// availability query then answers false).
#include <functional>
#include <string>

#include "core/Singleton.h"
#include "platform/time/Sequence.h"

namespace truck {

class MediationAds : public Singleton<MediationAds> {
 public:
  // From the installed ad settings when the component wakes.
  std::string interstitialUnitId;
  std::string rewardedUnitId;

  // Read by the menus' debugging label.
  bool interstitialInProgress = false;  // a load was started and has not succeeded or been given up
  bool rewardedInProgress = false;

  bool setUpDone = false;        // SetUpAds has completed; later calls do nothing
  int interstitialFailures = 0;  // consecutive load failures since the last successful load
  int rewardedFailures = 0;
  bool interstitialSetUp = false;  // the unit's event handlers are registered
  bool rewardedSetUp = false;

  void Awake() override;
  void Start() override;

  // Sets up the kinds the switches allow, once the SDK is ready and the remote switches were applied.
  void SetUpAds();
  // Registers the unit's handlers and loads unless a load is in progress.
  void SetUpInterstitials();
  void SetUpRewarded();
  // A kind not yet set up is set up instead (which loads).
  void LoadInterstitial();
  void LoadRewarded();
  // Whether an ad is ready to show. False without a network or an initialised SDK; with one, a query that
  // finds no ad ready and none loading starts a load.
  bool IsInterstitialAvailable();
  bool IsRewardedAvailable();
  // Shows the ready ad and stamps AdController's last show with the game time; without one, nothing.
  void ShowInterstitial();
  void ShowRewarded();
  bool IsNetworkReachable() const;

 private:
  // The steps of the SDK's events, on the main thread.
  void InterstitialLoaded();
  void InterstitialLoadFailed();
  void InterstitialNotShown();  // failed to display: the next load starts at once
  void InterstitialClosed();
  void RewardedLoaded();
  void RewardedLoadFailed();
  void RewardedNotShown();  // failed to display or closed
  void RewardEarned();

  Sequence QueryAfter(float seconds, bool (MediationAds::*query)());
  // A handler for the SDK's callback thread that runs `step` on the main thread at the next frame, when
  // this component still exists then.
  std::function<void()> OnMainThread(void (MediationAds::*step)());
};

}  // namespace truck
