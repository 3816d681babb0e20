/*
 * Decides whether an ad request may go out now and passes it to the mediation or banner singleton,
 * doing nothing when that singleton is absent. Interstitial and rewarded requests pass a switch, a
 * spacing and an availability test in turn. Banners start through StartBanners, which calls itself
 * again by way of the RetryBanners sequence until the network is ready or the retries are used up.
 */
#include "ads/AdController.h"

#include "ads/BannerAds.h"
#include "ads/MediationAds.h"
#include "platform/object/Registry.h"
#include "platform/time/Clock.h"

namespace truck {
namespace {

constexpr int kBannerRetries = 3;
constexpr float kBannerRetryStep = 5;  // seconds: the n-th retry waits n times this

// Whether the spacing since the last show has passed: strictly, in game time.
bool SpacingPassed(float lastShownAt, float spacing) {
  // With the default last show at -10 and a spacing of 10 the sum is 0, so the first interstitial
  // is allowed once game time is above 0.
  return static_cast<float>(Time::time()) > lastShownAt + spacing;
}

}  // namespace

void AdController::SetUpAllNetworks() {
  if (MediationAds* mediation = MediationAds::Instance()) mediation->SetUpAds();
  if (showBanners) StartBanners();
}

void AdController::StartBanners() {
  if (!showBanners) return;
  if (BannerAds::networkReady) {
    if (BannerAds* banners = BannerAds::Instance()) banners->RequestBanners();
    return;
  }
  // The count belongs to the controller, not to one chain of retries, so repeated calls share the
  // same three.
  if (bannerRetriesUsed >= kBannerRetries) return;
  ++bannerRetriesUsed;
  // Counted up first, so the waits are 5, 10 and 15 s, and the last attempt comes 30 s after the
  // first.
  StartSequence(RetryBanners(kBannerRetryStep * static_cast<float>(bannerRetriesUsed)));
}

Sequence AdController::RetryBanners(float delay) {
  co_await WaitForSeconds{delay};
  // Goes through the switch test again, so turning banners off during the wait ends the chain.
  StartBanners();
}

void AdController::ShowBanners() {
  if (BannerAds* banners = BannerAds::Instance()) banners->ShowBanners();
}

void AdController::HideBanners() {
  if (BannerAds* banners = BannerAds::Instance()) banners->HideBanners();
}

void AdController::DestroyBanners() {
  if (BannerAds* banners = BannerAds::Instance()) banners->DestroyBanners();
}

void AdController::ShowInterstitialAd() {
  // The time of the last show is only read here, so a dropped request does not restart the
  // spacing.
  if (!showInterstitials || !SpacingPassed(lastInterstitialShownAt, interstitialSpacing)) return;
  MediationAds* mediation = MediationAds::Instance();
  if (!mediation || !mediation->IsInterstitialAvailable()) return;
  mediation->ShowInterstitial();
}

void AdController::ShowRewardedAd() {
  if (!showRewardedAds || !SpacingPassed(lastRewardedShownAt, rewardedSpacing)) return;
  MediationAds* mediation = MediationAds::Instance();
  if (!mediation || !mediation->IsRewardedAvailable()) return;
  mediation->ShowRewarded();
}

TRUCK_COMPONENT(AdController) {
  type.Field("dontDestroyOnLoad", &AdController::dontDestroyOnLoad)
      .Field("showInterstitials", &AdController::showInterstitials)
      .Field("showRewardedInterstitials", &AdController::showRewardedInterstitials)
      .Field("showRewardedAds", &AdController::showRewardedAds)
      .Field("showBanners", &AdController::showBanners)
      .Field("showPromotionPanels", &AdController::showPromotionPanels)
      .Field("showNativeAds", &AdController::showNativeAds)
      .Field("bannerCount", &AdController::bannerCount)
      .Op("ShowBanners", &AdController::ShowBanners)
      .Op("HideBanners", &AdController::HideBanners)
      .Op("DestroyBanners", &AdController::DestroyBanners)
      .Op("ShowInterstitialAd", &AdController::ShowInterstitialAd)
      .Op("ShowRewardedAd", &AdController::ShowRewardedAd);
}

}  // namespace truck
