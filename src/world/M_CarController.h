#pragma once
// The mission side of the player's truck (and of the forklift, spawned the same way). The vehicle
// controller on the same object does the driving; this component picks the level's trailer, counts
// hurdle hits against the truck's health, reacts to the tagged zones the truck drives into and runs
// the truck's own timed steps (parking, pick-up, fuel and tanker stops, forklift stops, crane loading,
// coupling wheels).
//
// Zones: a truck made of several colliders overlaps one zone with each of them, so a zone reacts once
// when the first of them enters it and "leaves" when the last one is out.
//
// A truck step running when the pause screen hides the truck is suspended with it and carries on when
// the truck is shown again, so a parking never stays half done holding `parkingSequence`.
//
// Key N (a tester's shortcut, like the clock's Tab key) puts the truck on the level's end point in
// every build, so testers and scripted runs can reach the end of a level quickly.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

#include "platform/object/GameObject.h"
#include "platform/object/Ref.h"
#include "platform/time/Sequence.h"

namespace truck {

class Collider;
class GameManager;
class LevelInfo;
class Rigidbody;
class VehicleController;

class M_CarController : public Component {
 public:
  // The parking or pick-point step now running; while it runs no second one starts.
  SequenceHandle parkingSequence;
  bool isPicked = false;
  bool isParked = false;
  Ref<Transform> lifterObj;
  Ref<Transform> lifterUpPos;
  Ref<Transform> lifterDownPos;
  Ref<GameObject> forklifterBox;
  Ref<GameObject> forklifterCar;
  Ref<GameObject> forklifterCarSecond;
  Ref<GameObject> trailer;  // the slot this level uses, chosen on the first frame
  Ref<GameObject> cameraOccluder;
  Ref<GameObject> containerObj;
  Ref<GameObject> pipe;
  Ref<GameObject> woodbox;
  Ref<GameObject> oilTankerTrailer;
  Ref<GameObject> woodenTrailer;
  Ref<GameObject> cargoTrailer;
  Ref<GameObject> carLoaderTrailer;
  Ref<GameObject> loaderTrailer;
  Ref<GameObject> BoxLoadertrailer;
  Ref<GameObject> firbargradeTrailer;
  Ref<GameObject> FireLoaderTrailer;
  Ref<GameObject> ForlifteTrailer;
  Ref<GameObject> transportTrailer;
  Ref<GameObject> SteelPipes;
  int health = 0;
  int maxHealth = 0;
  float lifterTotalDistance = 0;
  glm::vec3 startPos{0.0f};        // the trailer's resting local position
  glm::quat startRot{1, 0, 0, 0};  // and local rotation
  bool canCollideHurdle = true;
  std::vector<Ref<Transform>> tyres;  // turned while the coupling rig carries the truck

  // The truck of the loaded scene, searched for again once the cached one is gone.
  static M_CarController* Instance();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnCollisionEnter(const Collision& collision) override;
  void OnTriggerEnter(Collider& zone) override;
  void OnTriggerExit(Collider& zone) override;

  // Puts the trailer back on its resting pose and freezes it there.
  void SetTrailerDefaultPos();
  // Ends a coupling: the trailer rides on the truck, the occluder comes on, the trailer goes off until
  // the coupling step shows it again.
  void TrailerConnected();
  // Shows the level's trailer hitched behind the truck.
  void ShowTrailer();
  // The wheels turning while the coupling rig carries the truck; start it on the truck itself
  // (`truck->StartSequence(truck->RotateTyres())`) so it ends with the truck.
  Sequence RotateTyres();

  // ---- the truck's timed steps, started by the zones ----
  Sequence ParkingSequence();
  Sequence PickPointSequence();
  Sequence FuelParkingSequence();
  Sequence RefuelTankerSequence();
  Sequence LifterUpSequence();
  Sequence LifterDownSequence();
  Sequence cameraOff();
  Sequence CarainDelay();
  Sequence CraneDelayDown();
  Sequence CraneParkingCutScene();
  // The crane loading the truck, from a crane HUD button; each ends by handing the truck back.
  Sequence PlayCrane();
  Sequence PlayRotate();
  void PlayCraneAnimation();
  void PlayRotateAnimation();

  // Hits on a hurdle are ignored for this long after one that counted.
  static constexpr int kHurdleGuardSeconds = 3;
  static constexpr float kHurdleShake = 0.75f;

 private:
  // Reacts to one zone the truck has just entered, by its tag.
  void Dispatch(GameObject& zone);
  void ShowTrailerSlot(const Ref<GameObject>& slot);
  void SwapInTrailer(GameObject& zone, const Ref<GameObject>& slot);
  void StartCutScene();
  Sequence HurdleRearm();
  Sequence CraneLoading(bool fromRotateButton);
  // A marker a step needs; when there is none, logs which step of this truck goes without it.
  Ref<Transform> Needed(const Ref<Transform>& marker, std::string_view step, std::string_view what) const;
  Rigidbody* body() const;
  VehicleController* vehicle() const;
  static GameManager* Mission();
  static LevelInfo* Level();

  // Zones overlapped now, with the number of the truck's colliders inside each.
  struct Overlap {
    Ref<Collider> zone;
    int colliders = 0;
  };
  std::vector<Overlap> overlaps_;

  static inline Ref<M_CarController> instance_;
};

}  // namespace truck
