#pragma once
// Starts the analytics SDK on its first frame. Where the platform asks the player for tracking permission,
// the SDK is started once the answer arrives, whichever it is; elsewhere (the desktop) at once.
#include "platform/object/Component.h"

namespace truck {

class IDFAConsentStatusController : public Component {
 public:
  void Start() override;

  // The four answers of the tracking prompt; each starts the SDK.
  void GameAnalyticsATTListenerNotDetermined();
  void GameAnalyticsATTListenerRestricted();
  void GameAnalyticsATTListenerDenied();
  void GameAnalyticsATTListenerAuthorized();

 private:
  static void InitializeSdk();
};

}  // namespace truck
