#pragma once
// Starts the analytics SDK on its first frame. Where the platform asks the player for tracking permission,
// the SDK is started once the answer arrives, whichever it is; elsewhere (the desktop) at once.
#include "platform/object/Component.h"

namespace truck {

class AnalyticsStartup : public Component {
 public:
  void Start() override;

 private:
  static void StartSdk();
};

}  // namespace truck
