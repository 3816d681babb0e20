/*
 * Decides when a traffic bike's rider comes off and carries out the fall. Collisions, KnockOff and
 * DeadRider all end in Fall, which takes effect once: it sets fallen_, and mounted() is false from
 * then on. RagdollCharacter stands apart, working on another figure without touching that state.
 */
#include "world/BikeRider.h"

#include "platform/animation/Animator.h"

#include <glm/glm.hpp>

#include "core/SoundPlayer.h"
#include "core/Tags.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Random.h"
#include "platform/object/GameObject.h"
#include "platform/object/Instantiate.h"
#include "platform/object/Registry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleController.h"
#include "world/Lifetime.h"
#include "world/TrafficController.h"
#include "world/TrafficDriver.h"

namespace truck {
namespace {

// Tries the tag of the object hit, then the tag of its rigidbody, then walks up the parents to the
// traffic controller's player. The walk catches untagged parts that hang below the player.
bool FromPlayer(const Collision& collision) {
  if (collision.CompareTag(tags::Player)) return true;
  if (collision.rigidbody && collision.rigidbody->CompareTag(tags::Player)) return true;
  const TrafficController* controller = TrafficController::instance.get();
  if (!controller || !controller->player) return false;
  for (const Transform* t = &collision.transform(); t; t = t->parent())
    if (t == controller->player.get()) return true;
  return false;
}

}  // namespace

void BikeRider::OnCollisionEnter(const Collision& collision) {
  if (!mounted()) return;
  // The player's hit counts at any speed. For others, with knockOffSpeed at 6, a hit at 5.9 leaves
  // the rider on and one at 6 throws him.
  if (FromPlayer(collision) || glm::length(collision.relativeVelocity) >= knockOffSpeed) KnockOff();
}

void BikeRider::KnockOff() {
  Fall(true, true);
}

void BikeRider::DeadRider() {
  if (!mounted()) return;
  if (auto* bike = GetComponent<VehicleController>()) {
    bike->status = ControlStatus::None;
    bike->SetAiInput(0, 0, 1);
  }
  Fall(false, false);
}

void BikeRider::RagdollCharacter() {
  if (!character) return;
  // A running animator would keep setting the pose against the physics.
  if (auto* animator = character->GetComponent<Animator>()) animator->SetEnabled(false);
  for (Rigidbody* body : character->GetComponentsInChildren<Rigidbody>(true)) body->SetIsKinematic(false);
  for (Collider* c : character->GetComponentsInChildren<Collider>(true)) c->SetEnabled(true);
}

void BikeRider::Fall(bool push, bool sound) {
  if (!mounted()) return;
  // Set before the figure is changed, so a collision raised by the fall itself stops at the
  // mounted() check.
  fallen_ = true;
  GameObject& figure = *rider;
  VehicleController* bike = GetComponent<VehicleController>();
  // Read now, because the status is set to None further down and every bike would then look
  // parked. A bike without a VehicleController counts as parked too, so its rider falls silently.
  const bool parked = !bike || bike->status == ControlStatus::None;

  // Taken off the bike first, so that the figure no longer moves with it.
  figure.transform().SetParent(nullptr, true);
  for (Collider* c : figure.GetComponentsInChildren<Collider>(true)) c->SetEnabled(true);
  // Must come before the push, since a kinematic body does not respond to an impulse.
  for (Rigidbody* body : figure.GetComponentsInChildren<Rigidbody>(true)) body->SetIsKinematic(false);
  if (push && forcePoint)
    forcePoint->AddForce(-pushImpulse * figure.transform().forward(), ForceMode::Impulse);
  if (sound && !parked && !deathSounds.empty()) {
    const auto& clip = deathSounds[static_cast<std::size_t>(
        Random::Current().Range(0, static_cast<int>(deathSounds.size())))];
    // The rider's own source goes first, then the shared player. With neither, nothing plays and
    // soundsPlayed_ stays as it was.
    if (voice) {
      voice->PlayOneShot(clip);
      ++soundsPlayed_;
    } else if (SoundPlayer* player = SoundPlayer::instance.get()) {
      player->PlayOneShotClip(clip);
      ++soundsPlayed_;
    }
  }
  // The fallen rider removes himself.
  figure.AddComponent<Lifetime>().time = removeDelay;

  // Nobody rides the bike now: it coasts, undriven, and falls over.
  if (auto* driver = GetComponent<TrafficDriver>()) driver->SetEnabled(false);
  if (bike) bike->status = ControlStatus::None;
  // Lifts the freeze on pitch and roll that held the ridden bike upright.
  if (auto* body = GetComponent<Rigidbody>()) body->SetConstraints(kFreezeNone);
}

TRUCK_COMPONENT(BikeRider) {
  type.Field("rider", &BikeRider::rider)
      .Field("forcePoint", &BikeRider::forcePoint)
      .Field("deathSounds", &BikeRider::deathSounds)
      .Field("voice", &BikeRider::voice)
      .Field("knockOffSpeed", &BikeRider::knockOffSpeed)
      .Field("pushImpulse", &BikeRider::pushImpulse)
      .Field("removeDelay", &BikeRider::removeDelay)
      .Field("character", &BikeRider::character)
      .Op("RagdollCharacter", &BikeRider::RagdollCharacter);
}

}  // namespace truck
