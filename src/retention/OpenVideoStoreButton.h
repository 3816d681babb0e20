#pragma once
// A button in any scene that opens the rewarded-video coin store, which may live in another scene (the
// long-lived store canvas): Open opens the store of the moment, and does nothing when there is none.
// When created it takes its button (the set one, or the one on its own object) and opens the store on
// every click, unless the content already binds that button's click to Open here.
#include "platform/object/Component.h"
#include "platform/ui/Widgets.h"

namespace truck {

class OpenVideoStoreButton : public Component {
 public:
  Ref<Button> button;

  void Awake() override;
  void Open();
};

}  // namespace truck
