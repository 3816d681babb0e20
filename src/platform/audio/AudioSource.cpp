/*
 * Turns a component's play and stop calls into requests to the engine's AudioSystem, which owns
 * the playing sounds. The source remembers one thing, the id of its clip's sound, with 0 meaning
 * none. Starting a sound creates the system if it isn't there yet, while stopping and querying
 * look it up and accept that there may be no engine or system.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"

namespace truck {

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    log::Error("'{}': cannot play a disabled audio source", name());
    return;
  }
  AudioSystem& audio = AudioSystem::Current();
  // An id of 0, or one whose sound has already been dropped, matches no voice, so this needs no
  // check.
  audio.StopSound(clipSound_);
  clipSound_ = audio.Start(*this, clip, 1.0f, loop, false);
}

void AudioSource::Stop() {
  clipSound_ = 0;
  if (auto* audio = Engine::HasCurrent() ? Engine::Current().GetSystem<AudioSystem>() : nullptr)
    audio->StopAll(*this);
}

bool AudioSource::isPlaying() const {
  auto* audio = Engine::HasCurrent() ? Engine::Current().GetSystem<AudioSystem>() : nullptr;
  return clipSound_ != 0 && audio && audio->IsPlaying(clipSound_);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  if (!oneShot) {
    log::Error("'{}': PlayOneShot was given no clip", name());
    return;
  }
  if (!isActiveAndEnabled()) {
    log::Error("'{}': cannot play a disabled audio source", name());
    return;
  }
  // The returned id is dropped, so a one-shot can afterwards be reached only through the source as
  // a whole, by StopAll and CountPlaying.
  AudioSystem::Current().Start(*this, oneShot, volumeScale, false, true);
}

int AudioSource::playingCount() const {
  auto* audio = Engine::HasCurrent() ? Engine::Current().GetSystem<AudioSystem>() : nullptr;
  return audio ? audio->CountPlaying(*this) : 0;
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

void AudioSource::OnDestroy() {
  Stop();
}

AudioSource::~AudioSource() {
  // Voices hold a plain pointer to their source, so they must be gone before its memory is.
  Stop();
}

TRUCK_COMPONENT(AudioSource) {
  type.Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("loop", &AudioSource::loop)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Op("Play", &AudioSource::Play)
      .Op("Stop", &AudioSource::Stop);
}

}  // namespace truck
