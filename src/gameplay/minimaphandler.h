#pragma once
// Opens and closes the minimap panel together with its close button.
#include "platform/object/GameObject.h"

namespace truck {

class minimaphandler : public Component {
 public:
  Ref<GameObject> minimappnel;
  Ref<GameObject> BOTON;

  void minimapclick();
  void minimapclicK2();
};

}  // namespace truck
