#pragma once
// The one sound player of the app: a music source, an effects source and the game's clips. Menus and
// gameplay play effects through it; it lives across every scene change.
#include <memory>

#include "platform/audio/AudioSource.h"

namespace truck {

class SoundPlayer : public Component {
 public:
  static inline Ref<SoundPlayer> instance;

  Ref<AudioSource> musicSource;
  Ref<AudioSource> effectsSource;
  std::shared_ptr<AudioClip> buttonClickClip, coinPickClip, purchaseClip, levelCompleteClip,
      coinsCountingClip, bipClip, beepClip, hitClip, cashDeductedClip, checkpointClip, engineStartClip,
      routeStartedClip, routeFinishedClip;
  // The city's sounds: a door opening, the whistle when an officer is run over, a car's horn.
  std::shared_ptr<AudioClip> doorClip, officerClip, hornClip;

  void Awake() override;

  // Plays the clip once on the effects source, over whatever still sounds there.
  void PlayOneShotClip(const std::shared_ptr<AudioClip>& clip);
  // Stops the effects source, one-shots included.
  void StopOneShotClip();
  void SetEffectsVolume(float volume);
  void SetMusicVolume(float volume);
  // The click of the menu and gameplay buttons.
  void PlayClick() { PlayOneShotClip(buttonClickClip); }
};

}  // namespace truck
