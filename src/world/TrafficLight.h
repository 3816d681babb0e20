#pragma once
// A signal head: its red, yellow and green lamp objects show the signal of its node (red for Stop,
// green for Go; the yellow lamp stays dark, the junctions switching straight from one to the other).
// Every lamp is dark while the player is farther than darkDistance. Without a node the lamps are left
// as authored.
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace truck {

class RoadNode;

class TrafficLight : public Component {
 public:
  Ref<RoadNode> node;
  Ref<GameObject> red, yellow, green;
  float darkDistance = 200;

  void Update() override;

  // Whether the lamps are off for the player's distance.
  bool dark() const;
};

}  // namespace truck
