#pragma once
// A sound emitter on an object: its own clip (Play/Stop, optionally looping, optionally started whenever
// the source is enabled) and any number of one-shots on top, which overlap each other and the clip.
// Stop cuts the clip and every one-shot; disabling or destroying the source does the same.
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/object/Component.h"

namespace truck {

class AudioSource : public Component {
 public:
  std::shared_ptr<AudioClip> clip;
  float volume = 1;         // 0..1; a change reaches the playing sounds by the end of the frame
  bool loop = false;        // read when the clip starts
  bool playOnAwake = true;  // play the clip each time the source becomes enabled

  // Starts the clip from its beginning (restarting it if it plays); one-shots carry on.
  void Play();
  // Stops the clip and every one-shot of this source.
  void Stop();
  // Whether the clip (not a one-shot) is playing.
  bool isPlaying() const;
  // Plays another clip once at volume × volumeScale, over whatever already plays.
  void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1);
  // Sounds of this source now playing: the clip and its one-shots.
  int playingCount() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  ~AudioSource() override;

 private:
  int clipSound_ = 0;
};

}  // namespace truck
