/*
 * Switches a scene's games grid and full-screen promotion to one promotion list and makes both
 * visible. The list is written into each component before its object is activated, so anything
 * that runs on activation already finds the new list.
 */
#include "promo/PromotionRegistry.h"

#include "platform/object/GameObject.h"
#include "platform/object/Registry.h"
#include "promo/FullScreenPromotion.h"
#include "promo/FullScreenPromotionTrigger.h"
#include "promo/PromotionCatalogue.h"
#include "promo/PromotionGrid.h"

namespace truck {

void PromotionRegistry::OpenGamesList(int list) {
  const auto chosen = static_cast<PromotionList>(list);
  if (gamesGrid) gamesGrid->list = chosen;
  // The search runs only while no trigger is set, so one assigned in the scene is kept. Without a
  // grid there is nowhere to search.
  if (!fullScreenTrigger && gamesGrid)
    fullScreenTrigger =
        Ref<FullScreenPromotionTrigger>(gamesGrid->GetComponentInChildren<FullScreenPromotionTrigger>(true));
  if (fullScreenTrigger) {
    fullScreenTrigger->list = chosen;
    fullScreenTrigger->gameObject().SetActive(true);
  }
  if (gamesGrid) gamesGrid->gameObject().SetActive(true);
}

bool PromotionRegistry::HasGamesGrid() const {
  return gamesGrid.get() != nullptr;
}

TRUCK_COMPONENT(PromotionRegistry) {
  type.Field("catalogues", &PromotionRegistry::catalogues)
      .Field("fullScreenPromotions", &PromotionRegistry::fullScreenPromotions)
      .Field("gamesGrid", &PromotionRegistry::gamesGrid)
      .Field("fullScreenTrigger", &PromotionRegistry::fullScreenTrigger)
      .Op("OpenGamesList", &PromotionRegistry::OpenGamesList);
}

}  // namespace truck
