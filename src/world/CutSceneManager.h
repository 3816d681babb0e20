#pragma once
// The director of a level's staged scenes (pedestrians crossing, a car fire, a delivery hand-over, ...):
// one per level that stages a scene, placed in the level template. For now it holds the scene's set-up
// that the mission steps share (the fire dressing the fire-fighting step hides, the deer hidden at the
// start); the scenes themselves are played by `StartCutScene`.
#include <cstdint>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/object/GameObject.h"
#include "platform/object/Ref.h"

namespace truck {

// Which scene a level stages. Stored as int; content writes the numbers.
enum class CutSceneType : std::int32_t {
  PedestrianCrossing = 0,
  PetrolFill = 1,
  AnimalsCrossing = 2,
  Accidental = 3,
  CarLoad = 4,
  Aeroplane = 5,
  startingpoint = 6,
  carfire = 7,
  fooddelivery = 8,
  fuelfilltruck = 9,
  Truckload = 10,
};

class CutSceneManager : public Component {
 public:
  CutSceneType cutSceneType = CutSceneType::PedestrianCrossing;
  std::vector<Ref<Transform>> pedestrians;
  std::vector<Ref<Transform>> animalsCrossing;
  Ref<Transform> cameraPos;
  Ref<GameObject> triggerObj;
  Ref<GameObject> fireCs;
  std::vector<Ref<GameObject>> deers;
  Ref<Animator> petrolFillAnimator;
  Ref<GameObject> truckpos;
  Ref<Animator> CarLording;
  Ref<Animator> truckLoader;
  Ref<GameObject> carpostion;
  Ref<GameObject> spline;

  // The level's director, searched for again once the cached one is gone; nullptr in a level without one.
  static CutSceneManager* Instance();

  void Awake() override;
  void Update() override;

  // Plays the scene `cutSceneType` names.
  void StartCutScene();

 private:
  static inline Ref<CutSceneManager> instance_;
};

}  // namespace truck
