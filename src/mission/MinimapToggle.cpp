/*
 * Switches the minimap panel and its close button together, skipping whichever is unset, and
 * registers Open and Close as operations that can be called by name.
 */
#include "mission/MinimapToggle.h"

#include "platform/object/Registry.h"

namespace truck {

void MinimapToggle::Open() {
  if (minimapPanel) minimapPanel->SetActive(true);
  if (closeButton) closeButton->SetActive(true);
}

void MinimapToggle::Close() {
  if (minimapPanel) minimapPanel->SetActive(false);
  if (closeButton) closeButton->SetActive(false);
}

TRUCK_COMPONENT(MinimapToggle) {
  type.Field("minimapPanel", &MinimapToggle::minimapPanel)
      .Field("closeButton", &MinimapToggle::closeButton)
      .Op("Open", &MinimapToggle::Open)
      .Op("Close", &MinimapToggle::Close);
}

}  // namespace truck
