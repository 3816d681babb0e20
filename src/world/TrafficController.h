#pragma once
// The traffic of one level: how many vehicles may drive at once, which templates they are made from and
// where the player is. One per level; instance names it. The mission hands it the player's truck at
// spawn; until then the traffic ignores the player (nothing switches off or goes dark by distance, and
// signalled junctions cycle).
#include <glm/glm.hpp>
#include <limits>
#include <string>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace truck {

class TrafficController : public Component {
 public:
  static inline Ref<TrafficController> instance;

  int maxVehicles = 8;                        // the pool's size
  std::vector<std::string> vehicleTemplates;  // resource paths, e.g. "Traffic/Car"
  Ref<Transform> player;

  void Awake() override;
  void OnDestroy() override;

  void SetPlayer(Transform* truck) { player = truck; }
  bool hasPlayer() const { return static_cast<bool>(player); }
  // How far the point is from the player; infinity while there is none.
  float DistanceToPlayer(const glm::vec3& point) const;
  // The player's distance from the point as the running level's controller sees it: infinity without
  // a controller or a player.
  static float PlayerDistance(const glm::vec3& point);
  // Whether the level's controller knows the player.
  static bool PlayerKnown();
};

}  // namespace truck
