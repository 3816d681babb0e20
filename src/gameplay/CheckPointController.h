#pragma once
// The data of one route checkpoint, on a zone tagged "checkPoint". The truck reads it when it passes
// the zone: the zone goes off, `nextCheckPoint` comes on, and `message` is shown if `showMessage`.
#include <string>

#include "platform/object/GameObject.h"

namespace truck {

class CheckPointController : public Component {
 public:
  Ref<GameObject> nextCheckPoint;
  bool showMessage = false;
  std::string message;
};

}  // namespace truck
