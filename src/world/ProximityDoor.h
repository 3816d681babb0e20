#pragma once
// A door that opens for the player's truck: a "Player" collider entering the door's trigger opens it
// (animator bool "open") with the door cue, a "Player" collider leaving shuts it. The first collider to
// leave shuts it even while another part of the truck is still inside, as the doors were authored; the
// cue sounds only when a shut door opens. A hidden door shuts.
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace truck {

class Animator;
class Collider;

class ProximityDoor : public Component {
 public:
  static constexpr const char* kOpen = "open";

  Ref<Animator> door;  // the door's animator; this object's when content leaves it out

  void Awake() override;
  void OnDisable() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  bool open() const { return open_; }

 private:
  void SetOpen(bool open);

  bool open_ = false;
};

}  // namespace truck
