/*
 * Keeps one text equal to the coin balance by writing it on enabling and again on each change the
 * wallet reports, until disabled.
 */
#include "menus/CoinsUpdater.h"

#include "core/CoinWallet.h"
#include "platform/object/Registry.h"

namespace truck {

void CoinsUpdater::OnEnable() {
  UpdateCoins();
  if (CoinWallet* wallet = CoinWallet::Instance())
    listener_ = wallet->balanceChanged.AddListener([self = Ref<CoinsUpdater>(this)] {
      if (self) self->UpdateCoins();
    });
}

void CoinsUpdater::OnDisable() {
  if (CoinWallet* wallet = CoinWallet::Instance(); wallet && listener_)
    wallet->balanceChanged.RemoveListener(listener_);
  // Cleared so that a second disable with no enable between removes nothing.
  listener_ = 0;
}

void CoinsUpdater::UpdateCoins() {
  if (coinsText) coinsText->text = std::to_string(CoinWallet::Balance());
}

TRUCK_COMPONENT(CoinsUpdater) {
  type.Field("coinsText", &CoinsUpdater::coinsText).Op("UpdateCoins", &CoinsUpdater::UpdateCoins);
}

}  // namespace truck
