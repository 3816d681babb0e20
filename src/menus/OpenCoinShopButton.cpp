/*
 * Hooks a button's click to the coin shop, looking the shop up anew at each click instead of
 * keeping a reference to it.
 */
#include "menus/OpenCoinShopButton.h"

#include "menus/CoinShop.h"
#include "platform/object/Registry.h"

namespace truck {

void OpenCoinShopButton::Awake() {
  if (!button) button = Ref<Button>(GetComponent<Button>());
  // A second handler beside the content's own binding would call Open twice per click.
  if (!button || button->BindsClickTo(gameObject(), "OpenCoinShopButton", "Open")) return;
  button->clicked.Add([self = Ref<OpenCoinShopButton>(this)] {
    if (self) self->Open();
  });
}

void OpenCoinShopButton::Open() {
  if (CoinShop* shop = CoinShop::instance.get()) shop->Open();
}

TRUCK_COMPONENT(OpenCoinShopButton) {
  type.Field("button", &OpenCoinShopButton::button).Op("Open", &OpenCoinShopButton::Open);
}

}  // namespace truck
