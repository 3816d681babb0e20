#include "menus/OpenCoinShopButton.h"

#include <algorithm>

#include "menus/CoinShop.h"
#include "platform/object/Registry.h"

namespace truck {

void OpenCoinShopButton::Awake() {
  if (!button) button = Ref<Button>(GetComponent<Button>());
  if (!button || BoundInContent(*button)) return;
  button->clicked.Add([self = Ref<OpenCoinShopButton>(this)] {
    if (self) self->Open();
  });
}

void OpenCoinShopButton::Open() {
  if (CoinShop* shop = CoinShop::instance.get()) shop->Open();
}

bool OpenCoinShopButton::BoundInContent(const Button& target) const {
  return std::ranges::any_of(target.onClick, [this](const OpBinding& b) {
    return b.target.get() == &gameObject() && b.component == "OpenCoinShopButton" && b.op == "Open";
  });
}

TRUCK_COMPONENT(OpenCoinShopButton) {
  type.Field("button", &OpenCoinShopButton::button).Op("Open", &OpenCoinShopButton::Open);
}

}  // namespace truck
