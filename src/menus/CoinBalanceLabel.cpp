/*
 * Enabling writes the balance at once and then subscribes to the wallet's changes; disabling drops
 * the subscription, so it lasts for one enabled period.
 */
#include "menus/CoinBalanceLabel.h"

#include "core/CoinWallet.h"
#include "platform/object/Registry.h"

namespace truck {

void CoinBalanceLabel::OnEnable() {
  Refresh();
  if (CoinWallet* wallet = CoinWallet::Instance())
    balanceListener_ = wallet->balanceChanged.AddListener([self = Ref<CoinBalanceLabel>(this)] {
      if (self) self->Refresh();
    });
}

void CoinBalanceLabel::OnDisable() {
  // Zero means nothing was subscribed, as when no wallet existed at enabling.
  if (CoinWallet* wallet = CoinWallet::Instance(); wallet && balanceListener_)
    wallet->balanceChanged.RemoveListener(balanceListener_);
  balanceListener_ = 0;
}

void CoinBalanceLabel::Refresh() {
  if (text) text->text = std::to_string(CoinWallet::Balance());
}

TRUCK_COMPONENT(CoinBalanceLabel) {
  type.Field("text", &CoinBalanceLabel::text).Op("Refresh", &CoinBalanceLabel::Refresh);
}

}  // namespace truck
