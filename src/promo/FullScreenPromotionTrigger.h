#pragma once
// Asks the full-screen promotion of its list to appear each time it is enabled.
#include "platform/object/Component.h"
#include "promo/PromotionList.h"

namespace truck {

class FullScreenPromotionTrigger : public Component {
 public:
  PromotionList list = PromotionList::First;
  int listUsed = 0;

  void OnEnable() override;
};

}  // namespace truck
