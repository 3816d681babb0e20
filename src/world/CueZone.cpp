/*
 * Plays a sound cue when an object tagged as the player enters the trigger, then switches its own
 * object off.
 */
#include "world/CueZone.h"

#include "core/SoundPlayer.h"
#include "core/Tags.h"
#include "platform/object/GameObject.h"
#include "platform/object/Registry.h"
#include "platform/physics/Collider.h"

namespace truck {

void CueZone::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag(tags::Player)) return;
  // Switched off before the clip starts; the sound comes from the shared player, so it does not
  // depend on this object staying active.
  gameObject().SetActive(false);
  if (SoundPlayer::instance) SoundPlayer::instance->PlayOneShotClip(clip);
}

TRUCK_COMPONENT(CueZone) {
  type.Field("clip", &CueZone::clip);
}

}  // namespace truck
