#pragma once
// The mode choice: stores the chosen mode and moves on to the truck showroom, or back to the main
// panel. Sits on the mode panel's root, which is the panel it hides.
#include "platform/object/Component.h"

namespace truck {

class ModeSelection : public Component {
 public:
  Ref<GameObject> mainPanel;
  Ref<GameObject> showroomPanel;

  void SelectMode(int mode);
  void Back();
};

}  // namespace truck
