#pragma once
// Lets a keyboard hold the driving HUD's on-screen buttons: a key going down presses its button, going
// up releases it, exactly as a finger would, so whatever listens to the buttons drives the truck.
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace truck {

class Button;

class DriveButtonKeys : public Component {
 public:
  Ref<Button> throttleButton;
  Ref<Button> brakeButton;
  Ref<Button> leftButton;
  Ref<Button> rightButton;
  Ref<Button> gearButton;  // no key: the gear is the vehicle's own key

  void Update() override;
};

}  // namespace truck
