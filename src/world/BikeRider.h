#pragma once
// The rider of a traffic motorbike, on the bike's root: the rider figure sits on the bike, its bodies
// kinematic and its colliders off. Knocked off (a collision with the player's truck, any hit at
// knockOffSpeed or more, or KnockOff()) the figure leaves the bike and falls as a ragdoll: its bodies
// turn dynamic with their colliders on, its forcePoint body is pushed pushImpulse backwards along the
// rider's forward, one of deathSounds plays (not when the bike was parked: VehicleController status
// None), the bike is left to coast without a driver and the figure is gone removeDelay seconds later.
// DeadRider() parks the bike and lets the rider fall, without the push or a sound.
//
// The bike stays upright while ridden through its Rigidbody constraints (pitch and roll frozen); a
// riderless bike is let go and falls over.
#include <memory>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace truck {

class AudioClip;
class AudioSource;
class Rigidbody;

class BikeRider : public Component {
 public:
  Ref<GameObject> rider;      // the figure, a child of the bike
  Ref<GameObject> character;  // made a ragdoll by RagdollCharacter
  Ref<Rigidbody> forcePoint;  // the rider's body the push goes to
  std::vector<std::shared_ptr<AudioClip>> deathSounds;
  Ref<AudioSource> voice;   // where the death sound plays; the game's sound player without one
  float knockOffSpeed = 6;  // m/s of relative speed that throws the rider off
  float pushImpulse = 40;   // N s
  float removeDelay = 10;   // seconds

  void OnCollisionEnter(const Collision& collision) override;

  void KnockOff();
  void DeadRider();
  // Makes `character` a ragdoll where it stands: its animator stops, its bodies fall, its colliders
  // collide (a figure standing by the bike, not the rider on it).
  void RagdollCharacter();
  // Whether the rider still sits on the bike.
  bool mounted() const { return rider && !fallen_; }
  int soundsPlayed() const { return soundsPlayed_; }

 private:
  void Fall(bool push, bool sound);
  bool fallen_ = false;
  int soundsPlayed_ = 0;
};

}  // namespace truck
