/*
 * Both trigger handlers and OnDisable change the door through SetOpen, which keeps open_ and the
 * animator in step.
 */
#include "world/ProximityDoor.h"

#include "core/SoundPlayer.h"
#include "core/Tags.h"
#include "platform/animation/Animator.h"
#include "platform/object/GameObject.h"
#include "platform/object/Registry.h"
#include "platform/physics/Collider.h"

namespace truck {

void ProximityDoor::Awake() {
  if (!door) door = GetComponent<Animator>();
}

// A hidden door hears nothing of the truck leaving: it is shut when shown again.
void ProximityDoor::OnDisable() {
  SetOpen(false);
}

void ProximityDoor::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag(tags::Player)) return;
  // Tested before SetOpen raises the flag: a second truck collider finds the door open and plays
  // no cue.
  if (!open_ && SoundPlayer::instance)
    SoundPlayer::instance->PlayOneShotClip(SoundPlayer::instance->doorClip);
  SetOpen(true);
}

void ProximityDoor::OnTriggerExit(Collider& other) {
  if (other.gameObject().CompareTag(tags::Player)) SetOpen(false);
}

void ProximityDoor::SetOpen(bool open) {
  // The flag is kept even without an animator, so the cue still sounds once per opening.
  open_ = open;
  if (door) door->SetBool(kOpen, open);
}

TRUCK_COMPONENT(ProximityDoor) {
  type.Field("door", &ProximityDoor::door);
}

}  // namespace truck
