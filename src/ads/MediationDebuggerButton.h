#pragma once
// Opens the mediation SDK's debugger screen when its button is clicked: the button set here, or the one
// on the same object.
#include "platform/ui/Widgets.h"

namespace truck {

class MediationDebuggerButton : public Component {
 public:
  Ref<Button> button;

  void Awake() override;
  void OnDestroy() override;

 private:
  int listener_ = 0;
};

}  // namespace truck
