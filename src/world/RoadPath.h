#pragma once
// One road of the traffic network: its children are the RoadNodes in driving order. When the path
// wakes it links each node to its neighbours in child order wherever content left a link unset (content
// sets the links to junctions); a first node without a previous one or a last without a next one is
// logged, naming the path and the node. Two-way paths carry traffic both ways, each direction in its
// own lane halfWidth right of the node line; one-way paths only along the child order, on the line.
#include <vector>

#include "platform/object/Component.h"

namespace truck {

class RoadNode;

class RoadPath : public Component {
 public:
  float halfWidth = 3;  // lane centre from the node line, two-way
  bool oneWay = false;

  void Awake() override;

  // The nodes in child order.
  std::vector<RoadNode*> nodes() const;
  // Links unset neighbours in child order and logs the ends left without one.
  void LinkNodes();
};

}  // namespace truck
