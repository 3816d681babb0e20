#include "core/Shown.h"

#include "core/SoundManager.h"

namespace truck {

void SetShown(const Ref<GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

void PlayClickSound() {
  if (SoundManager* sound = SoundManager::instance.get()) sound->PlayClick();
}

}  // namespace truck
