/*
 * Passes the request to the ad controller; without a controller, enabling the object does nothing.
 */
#include "ads/InterstitialOnShow.h"

#include "ads/AdController.h"
#include "platform/object/Registry.h"

namespace truck {

void InterstitialOnShow::OnEnable() {
  if (AdController* ads = AdController::Instance()) ads->ShowInterstitialAd();
}

TRUCK_COMPONENT(InterstitialOnShow) {}

}  // namespace truck
