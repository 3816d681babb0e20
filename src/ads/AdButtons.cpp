/*
 * Turns button presses into requests to the AdController singleton; without a controller no ad is
 * requested. Both rewarded operations end in ShowRewardedNumber, which does nothing while the
 * network is unreachable.
 */
#include "ads/AdButtons.h"

#include "ads/AdController.h"
#include "core/CoinWallet.h"
#include "platform/engine/Engine.h"
#include "platform/object/Registry.h"

namespace truck {

void AdButtons::ShowInterstitial() {
  if (AdController* ads = AdController::Instance()) ads->ShowInterstitialAd();
}

void AdButtons::ShowRewarded() {
  ShowRewardedNumber(kGenericRewardedNumber);
}

void AdButtons::ShowRewardedNumber(int number) {
  if (!IsNetworkReachable()) return;
  // Written before the request, and kept even when the controller then drops it.
  CoinWallet::rewardedAdNumber = number;
  if (AdController* ads = AdController::Instance()) ads->ShowRewardedAd();
}

bool AdButtons::IsNetworkReachable() const {
  return Engine::Current().app().IsReachable();
}

TRUCK_COMPONENT(AdButtons) {
  type.Op("ShowInterstitial", &AdButtons::ShowInterstitial)
      .Op("ShowRewarded", &AdButtons::ShowRewarded)
      .Op("ShowRewardedNumber", &AdButtons::ShowRewardedNumber);
}

}  // namespace truck
