#pragma once
// The director of a level's staged scenes (pedestrians crossing, a car fire, a delivery hand-over, ...):
// one per level that stages a scene, placed in the level template. It holds what the scenes show, move
// and look through, and plays the level's scene when the truck reaches the cut-scene zone, announcing
// it through `sceneStarted`.
//
// Each scene is a timed sequence of the director (CutScenes.cpp). It takes the truck from the player
// (the truck's body goes kinematic, the driving HUD goes, the camera leaves the truck) and at its end
// hands the truck back, completes the mission, or shows the button of the mission's next step, whose
// action belongs to the mission controller. One scene plays at a time: asking for another while one
// plays does nothing. In developer mode key L starts the level's scene.
#include <cstdint>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/object/Event.h"
#include "platform/object/GameObject.h"
#include "platform/object/Ref.h"
#include "platform/time/Sequence.h"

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
  std::vector<Ref<Transform>> pedestrians;  // each with a PathMover, set off by the pedestrians' scene
  std::vector<Ref<Transform>> animalPaths;  // each with a PathMover, set off by the animals' scene
  Ref<Transform> camera;                    // where the camera stands during the scene
  Ref<GameObject> trigger;                  // hidden when a scene hands the truck back
  // Shown by the car fire and the tanker fill; the fire-fighting step hides it after the car fire.
  Ref<GameObject> fireDressing;
  std::vector<Ref<GameObject>> deer;  // hidden from the start until the animals' scene
  Ref<Animator> petrolFill;           // the petrol station's fill animation (bool "fill")
  Ref<GameObject> truckSpot;          // where the petrol fill and the starting point put the truck
  Ref<Animator> carLoading;           // the car carrier's upper deck (int "state"; enabled to lower it)
  Ref<Animator> truckLoading;         // the truck loader's bed (bool "lower"; enabled to lower it)
  // The trailer the loading scenes load: it takes the place of the truck's own trailer, the truck
  // standing where it would tow it.
  Ref<GameObject> loadingTrailer;
  Ref<GameObject> carSpot;  // where the car fire puts the truck
  Ref<GameObject> path;     // carries the aeroplane's PathMover

  // The level's director, searched for again once the cached one is gone; nullptr in a level without one.
  static CutSceneDirector* Instance();

  void Awake() override;
  void Update() override;

  // Plays the scene `cutSceneType` names, unless a scene is playing already. A type that names no scene
  // plays none (and says so): the truck drives on.
  void StartCutScene();

  // Raised each time a scene starts, before it plays.
  Event sceneStarted;

 private:
  void Play(Sequence scene);

  // The scenes, one per CutSceneType (CutScenes.cpp).
  Sequence PedestriansCrossingScene();
  // The petrol fill (with the station's fill animation) and the starting point (without): the truck
  // stands on `truckSpot` for ten seconds and the mission is complete.
  Sequence TruckSpotScene(bool fillAnimation);
  Sequence AnimalsCrossingScene();
  Sequence AccidentViewScene();
  Sequence CarLoadScene();
  Sequence AeroplaneScene();
  Sequence CarFireScene();
  Sequence FoodDeliveryScene();
  Sequence TankerFuelFillScene();
  Sequence TruckLoadScene();

  SequenceHandle playing_;
  static inline Ref<CutSceneDirector> instance_;
};

}  // namespace truck
