#pragma once
// The trigger of a toll plaza lane: it lifts the barrier for whatever drives in and charges the player's
// truck once. Every collider entering counts and opens the barrier (animator bool "open"); the barrier
// comes down when the last counted collider has left, so a truck of several colliders, or a second car
// behind it, keeps it up. The first collider whose root object is tagged "Player" pays the toll: it is
// taken from the coin balance, the cash clip plays and the city raises CityEvents::TollCharged. The
// plaza charges once in its life, however often the truck comes through. Hidden, the plaza lowers the
// barrier and forgets what was inside (what leaves meanwhile goes unseen).
//
// The balance never goes below zero: a player with fewer coins than the toll pays what there is (the
// balance ends at 0) and the barrier opens all the same, so no player is stuck at a plaza for want of
// coins. A balance that is already negative is left as it is.
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace truck {

class Animator;
class Collider;

class TollPlaza : public Component {
 public:
  static constexpr const char* kOpen = "open";

  Ref<Animator> barrier;  // the barrier arm's animator; this object's when content leaves it out
  int toll = 50;          // coins charged to the player's truck

  void Awake() override;
  void OnDisable() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  bool charged() const { return charged_; }
  // Colliders inside the trigger.
  int inside() const { return inside_; }

 private:
  void Charge();

  int inside_ = 0;
  bool charged_ = false;
};

}  // namespace truck
