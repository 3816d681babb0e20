/*
 * Turns trigger and collision callbacks into walking, standing or lying dead. The two trigger
 * handlers keep truckColliders_ as a count of the truck's colliders in range, and only its steps
 * between 0 and 1 pause or resume the mover. Once a collision sets dead_, the trigger and
 * collision handlers return at once.
 */
#include "world/PoliceOfficer.h"

#include "core/SoundPlayer.h"
#include "core/Tags.h"
#include "platform/animation/Animator.h"
#include "platform/animation/PathMover.h"
#include "platform/object/GameObject.h"
#include "platform/object/Registry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "world/CityEvents.h"

namespace truck {

void PoliceOfficer::Awake() {
  if (!animator) animator = GetComponent<Animator>();
  if (!mover) mover = GetComponent<PathMover>();
}

void PoliceOfficer::OnEnable() {
  if (dead_ && animator) animator->SetTrigger(kDead);
}

void PoliceOfficer::OnDisable() {
  truckColliders_ = 0;
  if (!dead_ && animator) animator->SetBool(kIdle, false);
}

void PoliceOfficer::OnTriggerEnter(Collider& other) {
  if (dead_ || !other.gameObject().CompareTag(tags::Player)) return;
  if (++truckColliders_ > 1) return;
  if (animator) animator->SetBool(kIdle, true);
  if (mover) mover->Pause();
}

void PoliceOfficer::OnTriggerExit(Collider& other) {
  // The zero test keeps the count from going negative when an exit arrives after OnDisable has
  // reset it.
  if (dead_ || !other.gameObject().CompareTag(tags::Player) || truckColliders_ == 0) return;
  if (--truckColliders_ > 0) return;
  if (animator) animator->SetBool(kIdle, false);
  if (mover) mover->Resume();
}

void PoliceOfficer::OnCollisionEnter(const Collision& collision) {
  if (dead_ || !collision.CompareTag(tags::Player)) return;
  // Set before anything else happens, so a second truck collider hitting him returns at the top
  // and the event is raised once.
  dead_ = true;
  if (mover) {
    mover->Pause();
    mover->SetEnabled(false);
  }
  if (animator) animator->SetTrigger(kDead);
  if (SoundPlayer::instance) SoundPlayer::instance->PlayOneShotClip(SoundPlayer::instance->officerClip);
  CityEvents::OfficerRunOver().Invoke();
}

TRUCK_COMPONENT(PoliceOfficer) {
  type.Field("animator", &PoliceOfficer::animator).Field("mover", &PoliceOfficer::mover);
}

}  // namespace truck
