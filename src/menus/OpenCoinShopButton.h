#pragma once
// A button in any scene that opens the coin shop, which may live in another scene (the long-lived store
// canvas): Open opens the shop created last, and does nothing when there is none. When created it takes
// its button (the set one, or the one on its own object) and opens the shop on every click, unless the
// content already binds that button's click to Open here.
#include "platform/object/Component.h"
#include "platform/ui/Widgets.h"

namespace truck {

class OpenCoinShopButton : public Component {
 public:
  Ref<Button> button;

  void Awake() override;
  void Open();
};

}  // namespace truck
