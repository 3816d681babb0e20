#pragma once
// A police officer walking a beat along a PathMover path. While the player's truck is near (inside the
// officer's trigger) he stops and stands, and walks on once the whole truck has gone; a truck of several
// colliders is near while any of them is. The truck hitting his solid body runs him over, for good: he
// stops, his animator plays the fall, the run-over whistle sounds and the city raises
// CityEvents::OfficerRunOver once. A run-over officer never walks or reacts again, also not after his
// object was hidden and shown: his mover stays disabled and he falls again to lie where he was. Hidden
// alive, he forgets the truck (it has left his trigger unseen) and walks on when shown.
//
// Animator parameters: bool "idle" (standing while the truck is near), trigger "isDead" (the fall).
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace truck {

class Animator;
class Collider;
class PathMover;

class PoliceOfficer : public Component {
 public:
  static constexpr const char* kIdle = "idle";
  static constexpr const char* kDead = "isDead";

  Ref<Animator> animator;  // the figure's animator; this object's when content leaves it out
  Ref<PathMover> mover;    // what walks him; this object's when content leaves it out

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  void OnCollisionEnter(const Collision& collision) override;

  bool dead() const { return dead_; }

 private:
  int truckColliders_ = 0;
  bool dead_ = false;
};

}  // namespace truck
