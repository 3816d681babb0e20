/*
 * Both helpers do nothing when their target, the object or the sound player, is missing.
 */
#include "core/Shown.h"

#include "core/SoundPlayer.h"

namespace truck {

void SetShown(const Ref<GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

void PlayClickSound() {
  if (SoundPlayer* sound = SoundPlayer::instance.get()) sound->PlayClick();
}

}  // namespace truck
