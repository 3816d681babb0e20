/*
 * Two click operations switch the panel and its button on or off as a pair; each reference is
 * tested separately, so a scene that wires only one still works.
 */
#include "gameplay/minimaphandler.h"

#include "platform/object/Registry.h"

namespace truck {

void minimaphandler::minimapclick() {
  if (minimappnel) minimappnel->SetActive(true);
  if (BOTON) BOTON->SetActive(true);
}

void minimaphandler::minimapclicK2() {
  if (minimappnel) minimappnel->SetActive(false);
  if (BOTON) BOTON->SetActive(false);
}

TRUCK_COMPONENT(minimaphandler) {
  type.Field("minimappnel", &minimaphandler::minimappnel)
      .Field("BOTON", &minimaphandler::BOTON)
      .Op("minimapclick", &minimaphandler::minimapclick)
      .Op("minimapclicK2", &minimaphandler::minimapclicK2);
}

}  // namespace truck
