/*
 * Without a network nothing changes; otherwise the wallet's shared ad number is set before the
 * video is requested, so it is already in place.
 */
#include "ads/RewardedOnShow.h"

#include "ads/AdController.h"
#include "core/CoinWallet.h"
#include "platform/engine/Engine.h"
#include "platform/object/Registry.h"

namespace truck {

void RewardedOnShow::OnEnable() {
  if (!Engine::Current().app().IsReachable()) return;
  CoinWallet::rewardedAdNumber = rewardedAdNumber;
  if (AdController* ads = AdController::Instance()) ads->ShowRewardedAd();
}

TRUCK_COMPONENT(RewardedOnShow) {
  type.Field("rewardedAdNumber", &RewardedOnShow::rewardedAdNumber);
}

}  // namespace truck
