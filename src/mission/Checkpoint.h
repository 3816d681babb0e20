#pragma once
// The data of one route checkpoint, on a zone tagged "Checkpoint". The truck reads it when it passes
// the zone: the zone goes off, `nextCheckpoint` comes on, and `message` is shown if `showMessage`.
#include <string>

#include "platform/object/GameObject.h"

namespace truck {

class Checkpoint : public Component {
 public:
  Ref<GameObject> nextCheckpoint;
  bool showMessage = false;
  std::string message;
};

}  // namespace truck
