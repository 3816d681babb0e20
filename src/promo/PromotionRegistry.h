#pragma once
// Where every promotion panel of a scene finds the catalogue and the full-screen promotion of its list
// (element n of each list serves promotion list n), and what opens the games grid.
#include <vector>

#include "core/Singleton.h"
#include "promo/PromotionList.h"

namespace truck {

class PromotionCatalogue;
class FullScreenPromotion;
class FullScreenPromotionTrigger;
class PromotionGrid;

class PromotionRegistry : public Singleton<PromotionRegistry> {
 public:
  std::vector<Ref<PromotionCatalogue>> catalogues;
  std::vector<Ref<FullScreenPromotion>> fullScreenPromotions;
  Ref<PromotionGrid> gamesGrid;
  // When the scene sets none, the first one among the grid's children, remembered.
  Ref<FullScreenPromotionTrigger> fullScreenTrigger;

  // Shows the full-screen promotion of the list and, under it, the games grid of the list.
  void OpenGamesList(int list);
  bool HasGamesGrid() const;
};

}  // namespace truck
