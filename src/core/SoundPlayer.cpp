/*
 * Plays effects on one source and keeps music on another, so stopping or dimming the effects
 * leaves the music alone. Awake sets the static reference, and until then PlayClickSound in
 * Shown.cpp stays silent.
 */
#include "core/SoundPlayer.h"

#include "platform/object/Instantiate.h"
#include "platform/object/Registry.h"

namespace truck {

// A second player finds the reference taken and its whole object is destroyed, while the holder
// passes the comparison with this and is kept.
void SoundPlayer::Awake() {
  if (!instance)
    instance = Ref<SoundPlayer>(this);
  else if (instance.get() != this)
    Destroy(&gameObject());
  DontDestroyOnLoad(gameObject());
}

// Source and clip may each be unset, and the sound is then skipped; PlayClick relies on this for
// buttonClickClip.
void SoundPlayer::PlayOneShotClip(const std::shared_ptr<AudioClip>& clip) {
  if (effectsSource && clip) effectsSource->PlayOneShot(clip);
}

void SoundPlayer::StopOneShotClip() {
  if (effectsSource) effectsSource->Stop();
}

void SoundPlayer::SetEffectsVolume(float volume) {
  if (effectsSource) effectsSource->volume = volume;
}

void SoundPlayer::SetMusicVolume(float volume) {
  if (musicSource) musicSource->volume = volume;
}

// Registers the sources and clips by name; a new clip needs a line here as well as its member in
// the class.
TRUCK_COMPONENT(SoundPlayer) {
  type.Field("musicSource", &SoundPlayer::musicSource)
      .Field("effectsSource", &SoundPlayer::effectsSource)
      .Field("buttonClickClip", &SoundPlayer::buttonClickClip)
      .Field("coinPickClip", &SoundPlayer::coinPickClip)
      .Field("purchaseClip", &SoundPlayer::purchaseClip)
      .Field("levelCompleteClip", &SoundPlayer::levelCompleteClip)
      .Field("coinsCountingClip", &SoundPlayer::coinsCountingClip)
      .Field("bipClip", &SoundPlayer::bipClip)
      .Field("beepClip", &SoundPlayer::beepClip)
      .Field("hitClip", &SoundPlayer::hitClip)
      .Field("cashDeductedClip", &SoundPlayer::cashDeductedClip)
      .Field("checkpointClip", &SoundPlayer::checkpointClip)
      .Field("engineStartClip", &SoundPlayer::engineStartClip)
      .Field("routeStartedClip", &SoundPlayer::routeStartedClip)
      .Field("routeFinishedClip", &SoundPlayer::routeFinishedClip)
      .Field("doorClip", &SoundPlayer::doorClip)
      .Field("officerClip", &SoundPlayer::officerClip)
      .Field("hornClip", &SoundPlayer::hornClip);
}

}  // namespace truck
