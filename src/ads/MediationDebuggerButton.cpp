/*
 * Ties a button's click to the SDK's debugger screen and logs an exception from that call instead
 * of letting it escape into the click event.
 */
#include "ads/MediationDebuggerButton.h"

#include <exception>

#include "platform/log/Log.h"
#include "platform/object/Registry.h"
#include "platform/sdk/AdMediation.h"

namespace truck {

void MediationDebuggerButton::Awake() {
  if (!button) button = GetComponent<Button>();
  if (!button) return;
  listener_ = button->clicked.Add([] {
    try {
      AdMediation::Current().ShowMediationDebugger();
    } catch (const std::exception& error) {
      log::Error("{}", error.what());
    }
  });
}

void MediationDebuggerButton::OnDestroy() {
  // A zero listener means Awake found no button, so there is nothing to remove.
  if (button && listener_) button->clicked.Remove(listener_);
}

TRUCK_COMPONENT(MediationDebuggerButton) {
  type.Field("button", &MediationDebuggerButton::button);
}

}  // namespace truck
