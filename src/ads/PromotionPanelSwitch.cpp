/*
 * Copies the controller's switch to the panel; without a controller the panel is hidden, and
 * without a panel nothing happens.
 */
#include "ads/PromotionPanelSwitch.h"

#include "ads/AdController.h"
#include "platform/object/Registry.h"

namespace truck {

void PromotionPanelSwitch::OnEnable() {
  if (!promotionPanel) return;
  const AdController* ads = AdController::Instance();
  promotionPanel->SetActive(ads && ads->showPromotionPanels);
}

TRUCK_COMPONENT(PromotionPanelSwitch) {
  type.Field("promotionPanel", &PromotionPanelSwitch::promotionPanel);
}

}  // namespace truck
