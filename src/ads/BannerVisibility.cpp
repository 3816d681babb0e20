/*
 * Passes the choice in `show` to AdController on every enable; without a controller it does
 * nothing.
 */
#include "ads/BannerVisibility.h"

#include "ads/AdController.h"
#include "platform/object/Registry.h"

namespace truck {

void BannerVisibility::OnEnable() {
  AdController* ads = AdController::Instance();
  if (!ads) return;
  if (show)
    ads->ShowBanners();
  else
    ads->HideBanners();
}

TRUCK_COMPONENT(BannerVisibility) {
  type.Field("show", &BannerVisibility::show);
}

}  // namespace truck
