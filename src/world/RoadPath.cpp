/*
 * On waking, the path collects its nodes in child order and fills in the missing links between
 * neighbours, which RoadNode then follows.
 */
#include "world/RoadPath.h"

#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/object/Registry.h"
#include "world/RoadNode.h"

namespace truck {

void RoadPath::Awake() {
  LinkNodes();
}

std::vector<RoadNode*> RoadPath::nodes() const {
  std::vector<RoadNode*> out;
  // Children without a RoadNode are passed over, so the nodes on either side of one become
  // neighbours.
  for (Transform* child : transform().children())
    if (auto* node = child->gameObject().GetComponent<RoadNode>()) out.push_back(node);
  return out;
}

void RoadPath::LinkNodes() {
  const std::vector<RoadNode*> list = nodes();
  for (std::size_t i = 0; i < list.size(); ++i) {
    RoadNode& node = *list[i];
    // Only empty links are filled, so authored links to junctions survive and a second run changes
    // no link that is set.
    if (!node.previousNode && i > 0) node.previousNode = list[i - 1];
    if (!node.nextNode && i + 1 < list.size()) node.nextNode = list[i + 1];
    if (!node.previousNode)
      log::Error("previousNode is missing on : {} Node {}", gameObject().name(), node.gameObject().name());
    if (!node.nextNode)
      log::Error("NextNode is missing on : {} Node {}", gameObject().name(), node.gameObject().name());
  }
}

TRUCK_COMPONENT(RoadPath) {
  type.Field("halfWidth", &RoadPath::halfWidth).Field("oneWay", &RoadPath::oneWay);
}

}  // namespace truck
