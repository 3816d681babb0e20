#include "menus/ModeSelection.h"

#include "core/ProgressStore.h"
#include "menus/MainMenu.h"
#include "platform/object/Registry.h"

namespace truck {

void ModeSelection::SelectMode(int mode) {
  ProgressStore::SetMode(mode);
  gameObject().SetActive(false);
  SetShown(vehicleSelectionPanel, true);
}

void ModeSelection::Back() {
  gameObject().SetActive(false);
  SetShown(mainPanel, true);
}

TRUCK_COMPONENT(ModeSelection) {
  type.Field("mainPanel", &ModeSelection::mainPanel)
      .Field("vehicleSelectionPanel", &ModeSelection::vehicleSelectionPanel)
      .Op("SelectMode", &ModeSelection::SelectMode)
      .Op("Back", &ModeSelection::Back);
}

}  // namespace truck
