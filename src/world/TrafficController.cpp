#include "world/TrafficController.h"

#include "platform/object/GameObject.h"
#include "platform/object/Instantiate.h"
#include "platform/object/Registry.h"

namespace truck {

void TrafficController::Awake() {
  if (!instance)
    instance = Ref<TrafficController>(this);
  else if (instance.get() != this)
    Destroy(this);
}

void TrafficController::OnDestroy() {
  if (instance.get() == this) instance.Reset();
}

float TrafficController::DistanceToPlayer(const glm::vec3& point) const {
  if (!player) return std::numeric_limits<float>::infinity();
  return glm::distance(player->position(), point);
}

float TrafficController::PlayerDistance(const glm::vec3& point) {
  return instance ? instance->DistanceToPlayer(point) : std::numeric_limits<float>::infinity();
}

bool TrafficController::PlayerKnown() {
  return instance && instance->hasPlayer();
}

TRUCK_COMPONENT(TrafficController) {
  type.Field("maxVehicles", &TrafficController::maxVehicles)
      .Field("vehicleTemplates", &TrafficController::vehicleTemplates)
      .Field("player", &TrafficController::player);
}

}  // namespace truck
