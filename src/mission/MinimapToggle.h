#pragma once
// Opens and closes the minimap panel together with its close button.
#include "platform/object/GameObject.h"

namespace truck {

class MinimapToggle : public Component {
 public:
  Ref<GameObject> minimapPanel;
  Ref<GameObject> closeButton;

  void Open();
  void Close();
};

}  // namespace truck
