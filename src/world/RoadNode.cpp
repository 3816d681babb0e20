/*
 * Answers traffic's questions about one node: which way the road runs, where the lane lies and
 * whether to stop. Width and one-way state are read from the parent RoadPath on each call, and
 * directions come from the linked neighbours.
 */
#include "world/RoadNode.h"

#include "platform/object/GameObject.h"
#include "platform/object/Registry.h"
#include "world/Junction.h"
#include "world/RoadPath.h"

namespace truck {
namespace {

// Drops the height and scales to length 1: (3, 5, 4) becomes (0.6, 0, 0.8). A vector with almost
// no flat length gives +z instead of a division by zero.
glm::vec3 Flat(const glm::vec3& v) {
  const glm::vec3 flat{v.x, 0, v.z};
  const float length = glm::length(flat);
  return length > 1e-4f ? flat / length : glm::vec3(0, 0, 1);
}

}  // namespace

Junction* RoadNode::JunctionAhead(bool forward) const {
  const RoadNode* next = Following(forward);
  return next ? next->GetComponent<Junction>() : nullptr;
}

bool RoadNode::HoldsTraffic(bool forward) const {
  return signal == Signal::Stop && JunctionAhead(forward) != nullptr;
}

RoadPath* RoadNode::path() const {
  const Transform* parent = transform().parent();
  return parent ? parent->gameObject().GetComponent<RoadPath>() : nullptr;
}

float RoadNode::laneOffset() const {
  const RoadPath* p = path();
  return p && !p->oneWay ? p->halfWidth : 0.0f;
}

bool RoadNode::oneWay() const {
  const RoadPath* p = path();
  return p && p->oneWay;
}

glm::vec3 RoadNode::Heading(bool forward) const {
  const glm::vec3 here = transform().position();
  if (const RoadNode* ahead = Following(forward)) return Flat(ahead->transform().position() - here);
  // At the end of a road, the direction of the stretch just driven carries on; a node with no
  // links uses its own facing.
  if (const RoadNode* behind = Following(!forward)) return Flat(here - behind->transform().position());
  return Flat(transform().forward() * (forward ? 1.0f : -1.0f));
}

glm::vec3 RoadNode::LanePoint(const glm::vec3& heading) const {
  // A quarter turn to the right: heading (0, 0, 1) gives (1, 0, 0), so with an offset of 3 the
  // lane point lies 3 units towards +x.
  const glm::vec3 right{heading.z, 0, -heading.x};
  return transform().position() + right * laneOffset();
}

void RoadNode::Bounds(glm::vec3& min, glm::vec3& max) const {
  const RoadPath* p = path();
  // A halfWidth of 3 reaches 5 units to each side; in height the box runs from 0.5 below the node
  // to 2.5 above it.
  const float half = (p ? p->halfWidth : 3.0f) + 2.0f;
  const glm::vec3 centre = transform().position() + glm::vec3(0, 1, 0);
  min = centre - glm::vec3(half, 1.5f, half);
  max = centre + glm::vec3(half, 1.5f, half);
}

TRUCK_COMPONENT(RoadNode) {
  type.Field("previousNode", &RoadNode::previousNode)
      .Field("nextNode", &RoadNode::nextNode)
      .Field("signal", &RoadNode::signal);
}

}  // namespace truck
