#pragma once
// The one entry point through which the game asks for ads. It holds the ad switches (filled in by the
// remote ad configuration), keeps a minimum spacing in game time between two interstitials and between
// two rewarded ads, starts the banners once, and forwards every request to the mediation adapter
// (interstitial and rewarded video) or the banner adapter. A request that cannot be served now is
// dropped without a message; nothing is queued.
//
// A rewarded ad's reward comes back by another road: the mediation adapter runs the coin wallet's
// RewardedAdWatched on the main thread, which pays the running mission's chosen offer or 1000 coins in
// the menus. Callers therefore prepare their reward kind before the request.
#include "core/Singleton.h"
#include "platform/time/Sequence.h"

namespace truck {

class AdController : public Singleton<AdController> {
 public:
  enum class BannerCount : int { Single = 0, Dual = 1 };

  bool showInterstitials = false;
  bool showRewardedInterstitials = false;  // copied from the remote switches; nothing consults it
  bool showRewardedAds = false;
  bool showBanners = false;
  bool showPromotionPanels = false;
  bool showNativeAds = false;       // copied from the remote switches; nothing consults it
  float interstitialSpacing = 10;   // seconds of game time between two interstitials
  float rewardedSpacing = 30;       // between two rewarded ads
  float lastRewardedShownAt = -30;  // game time of the last rewarded ad handed to the network
  float lastInterstitialShownAt = -10;
  BannerCount bannerCount = BannerCount::Dual;
  int bannerRetriesUsed = 0;  // delayed banner retries used in this run; never reset

  // After an entry of the remote configuration for this app was applied: sets up the mediation adapter,
  // then starts the banners when they are allowed.
  void SetUpAllNetworks();
  // Requests the banners once the banner network is ready, else retries after 5, 10 and 15 s, once each.
  void StartBanners();
  void ShowBanners();
  void HideBanners();
  void DestroyBanners();
  // Shows an ad when its switch, its spacing (strict, in game time) and its availability allow.
  void ShowInterstitialAd();
  void ShowRewardedAd();

 private:
  Sequence RetryBanners(float delay);
};

}  // namespace truck
