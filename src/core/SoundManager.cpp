/*
 * Passes play, stop and volume calls on to two audio sources, one for music and one for effects.
 * Awake registers the lasting instance that callers reach, and a source or clip left unset makes a
 * call do nothing instead of failing.
 */
#include "core/SoundManager.h"

#include "platform/object/Instantiate.h"
#include "platform/object/Registry.h"

namespace truck {

// The first instance stays. A later one has its whole object destroyed, along with the other
// components on it.
void SoundManager::Awake() {
  if (!instance)
    instance = Ref<SoundManager>(this);
  else if (instance.get() != this)
    Destroy(&gameObject());
  DontDestroyOnLoad(gameObject());
}

void SoundManager::PlayOneShotClip(const std::shared_ptr<AudioClip>& clip) {
  if (soundsAudioSource && clip) soundsAudioSource->PlayOneShot(clip);
}

void SoundManager::StopOneShotClip() {
  if (soundsAudioSource) soundsAudioSource->Stop();
}

// Touches the effects source only, so effects and music can be set apart. The volume is not saved
// here.
void SoundManager::SetSoundFx(float volume) {
  if (soundsAudioSource) soundsAudioSource->volume = volume;
}

void SoundManager::SetMusicFx(float volume) {
  if (bgAudioSource) bgAudioSource->volume = volume;
}

TRUCK_COMPONENT(SoundManager) {
  type.Field("bgAudioSource", &SoundManager::bgAudioSource)
      .Field("soundsAudioSource", &SoundManager::soundsAudioSource)
      .Field("buttonClickClip", &SoundManager::buttonClickClip)
      .Field("coinPickClip", &SoundManager::coinPickClip)
      .Field("purchaseClip", &SoundManager::purchaseClip)
      .Field("levelCompleteClip", &SoundManager::levelCompleteClip)
      .Field("coinsCounting", &SoundManager::coinsCounting)
      .Field("bipClip", &SoundManager::bipClip)
      .Field("beepClip", &SoundManager::beepClip)
      .Field("hitClip", &SoundManager::hitClip)
      .Field("cashDeducted", &SoundManager::cashDeducted)
      .Field("checkPointClip", &SoundManager::checkPointClip)
      .Field("EngineStart", &SoundManager::EngineStart)
      .Field("routeStarted", &SoundManager::routeStarted)
      .Field("routeFinished", &SoundManager::routeFinished);
}

}  // namespace truck
