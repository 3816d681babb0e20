#pragma once
// Places the level's traffic around the camera rig it sits on. On the first frame the level has a
// TrafficController (and again for the next level's) it makes the pool: maxVehicles vehicles, entry i from
// template i modulo the number of templates, each switched off, in the controller's scene. Every
// spawnInterval seconds it takes the road nodes (not junctions) within spawnRadius of the rig in a random
// order and, for each one whose road box is outside the main camera's view and free of other bodies, switches
// on a switched-off pool vehicle there: in its lane, facing along the road (on a two-way road either way at
// random, on a one-way road along it). Switched-off vehicles are used again; a pool vehicle that is gone, or
// a motorbike that lost its rider, is made again from its template. Without a controller it places nothing.
#include <string>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace truck {

class RoadNode;
class TrafficController;

class TrafficSpawner : public Component {
 public:
  float spawnInterval = 2;  // seconds
  float spawnRadius = 70;

  void Update() override;

  // One round of placing now, whatever the interval; returns how many vehicles it switched on.
  int PlaceVehicles();
  // Pool vehicles now switched on, each counted once.
  int activeVehicles() const;
  const std::vector<Ref<GameObject>>& pool() const { return pool_; }

 private:
  void MakePool();
  GameObject* MakeVehicle(std::size_t entry) const;
  bool Reusable(const GameObject& vehicle) const;
  bool Outside(const RoadNode& node) const;
  bool Free(const RoadNode& node, bool forward) const;

  std::vector<Ref<GameObject>> pool_;
  Ref<TrafficController> poolFor_;  // the controller whose level the pool serves
  float sinceLast_ = 0;
};

}  // namespace truck
