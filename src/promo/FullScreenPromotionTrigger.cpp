/*
 * Turns being enabled into a Show call on the full-screen promotion registered at the chosen
 * list's index; without a registry or an entry there, nothing happens.
 */
#include "promo/FullScreenPromotionTrigger.h"

#include "platform/object/Registry.h"
#include "promo/FullScreenPromotion.h"
#include "promo/PromotionRegistry.h"

namespace truck {

void FullScreenPromotionTrigger::OnEnable() {
  listUsed = ChoosePromotionList(list, listUsed);
  const PromotionRegistry* registry = PromotionRegistry::Instance();
  // The registry may hold fewer promotions than there are lists: index 1 with a single entry ends
  // here.
  if (!registry || static_cast<std::size_t>(listUsed) >= registry->fullScreenPromotions.size()) return;
  if (FullScreenPromotion* promotion =
          registry->fullScreenPromotions[static_cast<std::size_t>(listUsed)].get())
    promotion->Show();
}

TRUCK_COMPONENT(FullScreenPromotionTrigger) {
  type.Field("list", &FullScreenPromotionTrigger::list);
}

}  // namespace truck
