#include "world/TrafficSpawner.h"

#include <algorithm>

#include "platform/engine/Random.h"
#include "platform/object/GameObject.h"
#include "platform/object/Instantiate.h"
#include "platform/object/Registry.h"
#include "platform/object/Resources.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/ViewFrustum.h"
#include "platform/time/Clock.h"
#include "world/BikeRider.h"
#include "world/Junction.h"
#include "world/RoadNode.h"
#include "world/TrafficController.h"
#include "world/TrafficDriver.h"

namespace truck {
namespace {

constexpr float kFreeRadius = 4;  // no other body this close to a lane point placed on

}  // namespace

GameObject* TrafficSpawner::MakeVehicle(std::size_t entry) const {
  const TrafficController* controller = TrafficController::instance.get();
  if (!controller || controller->vehicleTemplates.empty()) return nullptr;
  const std::string& path = controller->vehicleTemplates[entry % controller->vehicleTemplates.size()];
  const GameObject* original = Resources::Current().Load(path);
  Scene* scene = controller->gameObject().scene();
  if (!original || !scene) return nullptr;
  GameObject* vehicle = CloneInto(World::Current(), *original, *scene, &controller->transform());
  if (vehicle) vehicle->SetActive(false);
  return vehicle;
}

void TrafficSpawner::MakePool() {
  TrafficController* controller = TrafficController::instance.get();
  if (!controller) return;
  poolFor_ = controller;
  const int size = std::max(0, controller->maxVehicles);
  pool_.clear();
  for (int i = 0; i < size; ++i) pool_.emplace_back(MakeVehicle(static_cast<std::size_t>(i)));
}

int TrafficSpawner::activeVehicles() const {
  return static_cast<int>(std::count_if(pool_.begin(), pool_.end(),
                                        [](const Ref<GameObject>& v) { return v && v->activeSelf(); }));
}

bool TrafficSpawner::Reusable(const GameObject& vehicle) const {
  const BikeRider* bike = vehicle.GetComponent<BikeRider>();
  return !bike || bike->mounted();
}

bool TrafficSpawner::Outside(const RoadNode& node) const {
  const Camera* camera = Camera::main();
  if (!camera) return true;
  glm::vec3 min, max;
  node.Bounds(min, max);
  return !ViewFrustum::Of(*camera).Intersects(min, max);
}

bool TrafficSpawner::Free(const RoadNode& node, bool forward) const {
  const glm::vec3 lane = node.LanePoint(node.Heading(forward)) + glm::vec3(0, 1, 0);
  for (const Collider* c :
       Physics::OverlapSphere(lane, kFreeRadius, Physics::kDefaultRaycastLayers, QueryTriggers::Ignore))
    if (c->attachedRigidbody()) return false;
  return true;
}

int TrafficSpawner::PlaceVehicles() {
  const TrafficController* controller = TrafficController::instance.get();
  if (!controller) return 0;
  if (poolFor_ != TrafficController::instance) MakePool();
  const int limit = std::min(controller->maxVehicles, static_cast<int>(pool_.size()));
  int active = activeVehicles();
  if (active >= limit) return 0;

  const glm::vec3 rig = transform().position();
  std::vector<RoadNode*> nodes;
  for (RoadNode* node : FindObjectsOfType<RoadNode>())
    if (!node->GetComponent<Junction>() && glm::distance(node->transform().position(), rig) <= spawnRadius)
      nodes.push_back(node);
  Random& random = Random::Current();
  for (std::size_t i = nodes.size(); i > 1; --i)
    std::swap(nodes[i - 1], nodes[static_cast<std::size_t>(random.Range(0, static_cast<int>(i)))]);

  int placed = 0;
  std::size_t next = 0;
  for (RoadNode* node : nodes) {
    if (active >= limit) break;
    if (!Outside(*node)) continue;
    const bool forward = node->oneWay() || random.value() < 0.5f;
    if (!Free(*node, forward)) continue;
    // The next switched-off pool vehicle, made again when it is gone or cannot drive.
    GameObject* vehicle = nullptr;
    for (; next < pool_.size() && !vehicle; ++next) {
      Ref<GameObject>& entry = pool_[next];
      if (entry && entry->activeSelf()) continue;
      if (entry && !Reusable(*entry)) Destroy(entry.get());
      if (!entry || !Reusable(*entry)) entry = MakeVehicle(next);
      vehicle = entry.get();
    }
    if (!vehicle) break;
    TrafficDriver* driver = vehicle->GetComponent<TrafficDriver>();
    if (driver) driver->PlaceAt(*node, forward);
    vehicle->SetActive(true);
    if (driver) driver->PlaceAt(*node, forward);
    ++active;
    ++placed;
  }
  return placed;
}

void TrafficSpawner::Update() {
  if (!TrafficController::instance) return;
  if (poolFor_ != TrafficController::instance) MakePool();
  sinceLast_ += Time::deltaTime();
  if (sinceLast_ < spawnInterval) return;
  sinceLast_ = 0;
  PlaceVehicles();
}

TRUCK_COMPONENT(TrafficSpawner) {
  type.Field("spawnInterval", &TrafficSpawner::spawnInterval)
      .Field("spawnRadius", &TrafficSpawner::spawnRadius);
}

}  // namespace truck
