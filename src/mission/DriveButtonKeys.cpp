/*
 * Turns key presses and releases into pointer events on the on-screen driving buttons, once per
 * frame, so keyboard and pointer driving go through the same button code.
 */
#include "mission/DriveButtonKeys.h"

#include "platform/input/Input.h"
#include "platform/object/Registry.h"
#include "platform/ui/Widgets.h"

namespace truck {

namespace {

// Either key of a row going down presses its button; otherwise either going up releases it.
void Mirror(const Ref<Button>& button, Key key, Key alternative) {
  // A button left unassigned is skipped; its keys then do nothing.
  if (!button) return;
  const Input& input = Input::Current();
  const glm::vec2 centre = button->rect().center();
  // Press is tested before release: if W goes down in the very frame Up is let go, the throttle
  // gets PointerDown and no PointerUp.
  if (input.GetKeyDown(key) || input.GetKeyDown(alternative))
    button->PointerDown(centre);
  else if (input.GetKeyUp(key) || input.GetKeyUp(alternative))
    button->PointerUp(centre);
}

}  // namespace

void DriveButtonKeys::Update() {
  Mirror(throttleButton, Key::W, Key::Up);
  Mirror(brakeButton, Key::S, Key::Down);
  Mirror(leftButton, Key::A, Key::Left);
  Mirror(rightButton, Key::D, Key::Right);
}

TRUCK_COMPONENT(DriveButtonKeys) {
  type.Field("throttleButton", &DriveButtonKeys::throttleButton)
      .Field("brakeButton", &DriveButtonKeys::brakeButton)
      .Field("leftButton", &DriveButtonKeys::leftButton)
      .Field("rightButton", &DriveButtonKeys::rightButton)
      .Field("gearButton", &DriveButtonKeys::gearButton);
}

}  // namespace truck
