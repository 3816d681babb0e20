#pragma once
// A spoken or played cue at a spot of the city: the first "Player" collider to enter the zone's trigger
// hides the zone's object and plays `clip` once through the sound player. Hidden, the zone hears no
// further entries, so the cue sounds once unless content shows the zone again.
#include <memory>

#include "platform/object/Component.h"

namespace truck {

class AudioClip;
class Collider;

class CueZone : public Component {
 public:
  std::shared_ptr<AudioClip> clip;  // content: an asset path, e.g. "audio/horn.wav"

  void OnTriggerEnter(Collider& other) override;
};

}  // namespace truck
