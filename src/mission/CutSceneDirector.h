#pragma once
// The director of a level's staged scenes (pedestrians crossing, a car fire, a delivery hand-over, ...):
// one per level that stages a scene, placed in the level template. It holds the scene's set-up
// that the mission steps share (the fire dressing the fire-fighting step hides, the deer hidden at the
// start) and starts the level's scene, announcing it through `sceneStarted`.
#include <cstdint>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/object/Event.h"
#include "platform/object/GameObject.h"
#include "platform/object/Ref.h"

namespace truck {

// Which scene a level stages. Stored as int; content writes the numbers.
enum class CutSceneType : std::int32_t {
  PedestriansCrossing = 0,
  PetrolFill = 1,
  AnimalsCrossing = 2,
  AccidentView = 3,
  CarLoad = 4,
  Aeroplane = 5,
  StartingPoint = 6,
  CarFire = 7,
  FoodDelivery = 8,
  TankerFuelFill = 9,
  TruckLoad = 10,
};

class CutSceneDirector : public Component {
 public:
  CutSceneType cutSceneType = CutSceneType::PedestriansCrossing;
  std::vector<Ref<Transform>> pedestrians;
  std::vector<Ref<Transform>> animalPaths;
  Ref<Transform> camera;
  Ref<GameObject> trigger;
  Ref<GameObject> fireDressing;
  std::vector<Ref<GameObject>> deer;
  Ref<Animator> petrolFill;
  Ref<GameObject> truckSpot;
  Ref<Animator> carLoading;
  Ref<Animator> truckLoading;
  Ref<GameObject> carSpot;
  Ref<GameObject> path;

  // The level's director, searched for again once the cached one is gone; nullptr in a level without one.
  static CutSceneDirector* Instance();

  void Awake() override;
  void Update() override;

  // Plays the scene `cutSceneType` names.
  void StartCutScene();

  // Raised each time a scene starts, before it plays.
  Event sceneStarted;

 private:
  static inline Ref<CutSceneDirector> instance_;
};

}  // namespace truck
