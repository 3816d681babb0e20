#pragma once
// The one sound player of the app: a music source, an effects source and the game's clips. Menus and
// gameplay play effects through it; it lives across every scene change.
#include <memory>

#include "platform/audio/AudioSource.h"

namespace truck {

class SoundManager : public Component {
 public:
  static inline Ref<SoundManager> instance;

  Ref<AudioSource> bgAudioSource;
  Ref<AudioSource> soundsAudioSource;
  std::shared_ptr<AudioClip> buttonClickClip, coinPickClip, purchaseClip, levelCompleteClip, coinsCounting,
      bipClip, beepClip, hitClip, cashDeducted, checkPointClip, EngineStart, routeStarted, routeFinished;

  void Awake() override;

  // Plays the clip once on the effects source, over whatever still sounds there.
  void PlayOneShotClip(const std::shared_ptr<AudioClip>& clip);
  // Stops the effects source, one-shots included.
  void StopOneShotClip();
  void SetSoundFx(float volume);
  void SetMusicFx(float volume);
  // The click of the menu and gameplay buttons.
  void PlayClick() { PlayOneShotClip(buttonClickClip); }
};

}  // namespace truck
