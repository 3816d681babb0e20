#pragma once
// A point of the road network that traffic drives through: a child of a RoadPath, linked to the nodes
// before and after it (the node of a junction's object can be either). Traffic keeps to its lane, right of
// the line through the nodes by the path's halfWidth. A node next to a junction holds the junction's signal
// for the traffic heading into the junction past it; traffic leaving the junction past it ignores the signal.
#include <glm/glm.hpp>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace truck {

class Junction;
class RoadPath;

enum class Signal : int { Go = 0, Stop = 1 };

class RoadNode : public Component {
 public:
  Ref<RoadNode> previousNode;
  Ref<RoadNode> nextNode;
  Signal signal = Signal::Go;  // written by the junction ahead

  // The node after this one when driving forwards (along the path) or backwards.
  RoadNode* Following(bool forward) const { return (forward ? nextNode : previousNode).get(); }
  // The junction right after this node in that direction, if there is one.
  Junction* JunctionAhead(bool forward) const;
  // Whether traffic in that direction must stop here.
  bool HoldsTraffic(bool forward) const;

  // The path this node belongs to (its parent's), nullptr for a junction or a loose node.
  RoadPath* path() const;
  // Half the width of one carriageway direction: the lane centre's distance from the node line.
  float laneOffset() const;
  bool oneWay() const;

  // The lane point of this node for traffic heading along `heading` (flat, unit): right-hand traffic.
  glm::vec3 LanePoint(const glm::vec3& heading) const;
  // The road's direction through this node when driving forwards or backwards (flat, unit).
  glm::vec3 Heading(bool forward) const;
  // The box the road takes around this node, both lanes and a car's height.
  void Bounds(glm::vec3& min, glm::vec3& max) const;
};

}  // namespace truck
