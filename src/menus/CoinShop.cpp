/*
 * Enabling or opening the shop writes the balance, and the free-coins operation asks the ad
 * controller for a rewarded video. No coins are added here: the request only leaves a slot number
 * with the wallet.
 */
#include "menus/CoinShop.h"

#include "ads/AdButtons.h"
#include "ads/AdController.h"
#include "core/CoinWallet.h"
#include "core/Shown.h"
#include "platform/object/Registry.h"

namespace truck {

void CoinShop::Awake() {
  instance = Ref<CoinShop>(this);
}

void CoinShop::OnEnable() {
  ShowBalance();
}

void CoinShop::WatchVideoForFreeCoins() {
  currentReward = kFreeCoins;
  // Not a video of the store's slots: it pays the flat reward.
  CoinWallet::rewardedAdNumber = AdButtons::kGenericRewardedNumber;
  // Comes after the slot number is set, so a payout finds it in place.
  if (AdController* ads = AdController::Instance()) ads->ShowRewardedAd();
}

void CoinShop::Open() {
  SetShown(shopPanel, true);
  ShowBalance();
}

void CoinShop::Close() {
  SetShown(shopPanel, false);
}

void CoinShop::ShowBalance() {
  if (coinsText) coinsText->text = std::to_string(CoinWallet::Balance());
}

TRUCK_COMPONENT(CoinShop) {
  type.Field("coinsText", &CoinShop::coinsText)
      .Field("shopPanel", &CoinShop::shopPanel)
      .Op("WatchVideoForFreeCoins", &CoinShop::WatchVideoForFreeCoins)
      .Op("Open", &CoinShop::Open)
      .Op("Close", &CoinShop::Close);
}

}  // namespace truck
