/*
 * Decides whether the rotating icon panel is visible and starts or stops its rotation to match.
 * Enabling chooses the list, copies its data, then shows or hides the parts by the ad controller's
 * switch. A request for the games grid is passed on to the scene's registry with this panel's
 * list.
 */
#include "promo/RotatingPromotionIcon.h"

#include "ads/AdController.h"
#include "platform/engine/Engine.h"
#include "platform/object/GameObject.h"
#include "platform/object/Registry.h"
#include "promo/PromotionRegistry.h"

namespace truck {

void RotatingPromotionIcon::OnEnable() {
  ChooseList();
  CopyLinksAndPictures();
  const AdController* ads = AdController::Instance();
  // Having no ad controller counts as the switch being off, so the panel hides.
  if (ads && ads->showPromotionPanels)
    ShowIcons();
  else
    HideIcons();
}

void RotatingPromotionIcon::ShowIcons() {
  // While offline, nothing is switched on and no rotation is started.
  if (!Engine::Current().app().IsReachable()) return;
  for (const Ref<GameObject>& part : {iconObject, crossButton, label})
    if (part) part->SetActive(true);
  // A step still pending from an earlier call would otherwise run alongside the rotation started
  // below.
  CancelScheduled();
  ShowGameStep(1);
}

void RotatingPromotionIcon::HideIcons() {
  CancelScheduled();
  for (const Ref<GameObject>& part : {iconObject, crossButton, label})
    if (part) part->SetActive(false);
}

void RotatingPromotionIcon::OpenGamesList() {
  if (PromotionRegistry* registry = PromotionRegistry::Instance())
    registry->OpenGamesList(static_cast<int>(list));
}

TRUCK_COMPONENT(RotatingPromotionIcon) {
  type.Field("list", &RotatingPromotionIcon::list)
      .Field("pictures", &RotatingPromotionIcon::pictures)
      .Field("iconObject", &RotatingPromotionIcon::iconObject)
      .Field("crossButton", &RotatingPromotionIcon::crossButton)
      .Field("label", &RotatingPromotionIcon::label)
      .Field("storeLinks", &RotatingPromotionIcon::storeLinks)
      .Op("ShowIcons", &RotatingPromotionIcon::ShowIcons)
      .Op("HideIcons", &RotatingPromotionIcon::HideIcons)
      .Op("ShowGame", &RotatingPromotionIcon::ShowGame)
      .Op("ShowGameWithId", &RotatingPromotionIcon::ShowGameWithId)
      .Op("OpenGamesList", &RotatingPromotionIcon::OpenGamesList)
      .Op("RecheckForData", &RotatingPromotionIcon::RecheckForData);
}

}  // namespace truck
