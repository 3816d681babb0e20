/*
 * Both operations hide this component's own object and show another panel; a chosen mode is stored
 * first, so the showroom can read it as soon as it appears.
 */
#include "menus/ModeSelection.h"

#include "core/ProgressStore.h"
#include "core/Shown.h"
#include "platform/object/Registry.h"

namespace truck {

void ModeSelection::SelectMode(int mode) {
  ProgressStore::SetMode(mode);
  gameObject().SetActive(false);
  SetShown(showroomPanel, true);
}

void ModeSelection::Back() {
  gameObject().SetActive(false);
  SetShown(mainPanel, true);
}

TRUCK_COMPONENT(ModeSelection) {
  type.Field("mainPanel", &ModeSelection::mainPanel)
      .Field("showroomPanel", &ModeSelection::showroomPanel)
      .Op("SelectMode", &ModeSelection::SelectMode)
      .Op("Back", &ModeSelection::Back);
}

}  // namespace truck
