/*
 * Begins analytics either directly from Start or from the tracking prompt's callback, both through
 * the static StartSdk, and logs standard exceptions instead of letting them out.
 */
#include "analytics/AnalyticsStartup.h"

#include <exception>

#include "platform/log/Log.h"
#include "platform/object/Registry.h"
#include "platform/sdk/AnalyticsService.h"

namespace truck {

void AnalyticsStartup::Start() {
  try {
    AnalyticsService& sdk = AnalyticsService::Current();
    if (!sdk.asksForTracking()) {
      StartSdk();
      return;
    }
    // Every answer starts the SDK, even when this component has gone meanwhile.
    sdk.RequestTrackingAuthorization([](TrackingAuthorization) { StartSdk(); });
  } catch (const std::exception& error) {
    log::Error("{}", error.what());
  }
}

// Has its own try because the callback may run after Start has returned, beyond the reach of the
// one there.
void AnalyticsStartup::StartSdk() {
  try {
    AnalyticsService::Current().Initialize();
  } catch (const std::exception& error) {
    log::Error("{}", error.what());
  }
}

TRUCK_COMPONENT(AnalyticsStartup) {}

}  // namespace truck
