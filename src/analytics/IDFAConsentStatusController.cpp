/*
 * Starts analytics from Start when no tracking prompt applies, otherwise from the prompt's
 * callback, which routes each answer to its own listener. All four listeners end in the static
 * InitializeSdk, so the answer changes the path but not the outcome.
 */
#include "analytics/IDFAConsentStatusController.h"

#include <exception>

#include "platform/log/Log.h"
#include "platform/object/Registry.h"
#include "platform/sdk/AnalyticsService.h"

namespace truck {

void IDFAConsentStatusController::Start() {
  try {
    AnalyticsService& sdk = AnalyticsService::Current();
    if (!sdk.asksForTracking()) {
      InitializeSdk();
      return;
    }
    // The callback keeps a Ref rather than a plain this, so it can tell that the component is gone
    // before calling a member on it.
    sdk.RequestTrackingAuthorization(
        [self = Ref<IDFAConsentStatusController>(this)](TrackingAuthorization answer) {
          // The SDK starts whatever the answer, even when this component has gone meanwhile.
          if (!self) return InitializeSdk();
          switch (answer) {
            case TrackingAuthorization::NotDetermined:
              return self->GameAnalyticsATTListenerNotDetermined();
            case TrackingAuthorization::Restricted:
              return self->GameAnalyticsATTListenerRestricted();
            case TrackingAuthorization::Denied:
              return self->GameAnalyticsATTListenerDenied();
            case TrackingAuthorization::Authorized:
              return self->GameAnalyticsATTListenerAuthorized();
          }
        });
  } catch (const std::exception& error) {
    log::Error("{}", error.what());
  }
}

void IDFAConsentStatusController::GameAnalyticsATTListenerNotDetermined() {
  InitializeSdk();
}
void IDFAConsentStatusController::GameAnalyticsATTListenerRestricted() {
  InitializeSdk();
}
void IDFAConsentStatusController::GameAnalyticsATTListenerDenied() {
  InitializeSdk();
}
void IDFAConsentStatusController::GameAnalyticsATTListenerAuthorized() {
  InitializeSdk();
}

// Static, so it needs no live component, and guarded by its own try because the answer may come
// after Start's has been left.
void IDFAConsentStatusController::InitializeSdk() {
  try {
    AnalyticsService::Current().Initialize();
  } catch (const std::exception& error) {
    log::Error("{}", error.what());
  }
}

TRUCK_COMPONENT(IDFAConsentStatusController) {}

}  // namespace truck
