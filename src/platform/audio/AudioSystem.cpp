/*
 * Keeps a list of voices, one for each sound started, and maps them onto the channels of a mixer
 * chosen at construction. Start adds a voice, and the stop calls halt its channel and remove it.
 * Each frame begins by advancing the mixer and dropping voices that have ended, and LateUpdate
 * then sends on volumes that sources changed during the frame. Voices are found by id or by
 * source, since a channel number is reused once its sound ends.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"

namespace truck {

AudioSystem::AudioSystem(Engine& engine, Backend backend) : engine_(engine) {
  if (backend == Backend::Auto) backend = engine.options().headless ? Backend::Null : Backend::Sdl;
  if (backend == Backend::Sdl) {
    std::string error;
    mixer_ = OpenSdlMixer(error);
    // A machine without any sound output still plays the game, silently.
    if (!mixer_) log::Info("sound is off: {}", error);
  }
  // From here on mixer_ is never null, and the other methods use it unchecked.
  if (!mixer_) mixer_ = MakeNullMixer();
}

AudioSystem::~AudioSystem() {
  for (const Voice& v : voices_) mixer_->Stop(v.channel);
}

AudioSystem& AudioSystem::Current() {
  return Engine::Current().System<AudioSystem>();
}

const char* AudioSystem::backendName() const {
  return mixer_->name();
}

void AudioSystem::SetMasterVolume(float volume) {
  master_ = std::clamp(volume, 0.0f, 1.0f);
  ApplyVolumes();
}

void AudioSystem::SetMuted(bool muted) {
  muted_ = muted;
  ApplyVolumes();
}

float AudioSystem::EffectiveVolume(const Voice& v) const {
  if (muted_) return 0;
  const float source = v.source ? std::clamp(v.source->volume, 0.0f, 1.0f) : 1.0f;
  // A source at 0.8 with a scale of 0.5 and master at 0.5 plays at 0.2; a scale of 2 with master
  // at 1 gives 1.6, which is cut to 1.
  return std::clamp(source * v.volumeScale * master_, 0.0f, 1.0f);
}

void AudioSystem::ApplyVolumes() {
  for (Voice& v : voices_) {
    const float volume = EffectiveVolume(v);
    // applied holds the last level sent to the channel, so the mixer is called only for real
    // changes.
    if (volume == v.applied) continue;
    mixer_->SetVolume(v.channel, volume);
    v.applied = volume;
  }
}

int AudioSystem::Start(AudioSource& source, std::shared_ptr<const AudioClip> clip, float volumeScale,
                       bool loop, bool oneShot) {
  if (!clip) return 0;
  Voice v{nextId_, -1, &source, std::move(clip), std::max(0.0f, volumeScale), loop, oneShot};
  v.applied = EffectiveVolume(v);
  v.channel = mixer_->Play(v.clip, v.applied, loop);
  // A failed start returns before nextId_ moves on, so it uses up no id. Ids count from 1, which
  // leaves 0 free to mean no sound.
  if (v.channel < 0) return 0;
  // The mixer only hands out a channel whose sound has ended; forget the ended sound.
  std::erase_if(voices_, [&](const Voice& old) { return old.channel == v.channel; });
  voices_.push_back(std::move(v));
  return nextId_++;
}

void AudioSystem::StopSound(int id) {
  auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == id; });
  if (it == voices_.end()) return;
  mixer_->Stop(it->channel);
  voices_.erase(it);
}

bool AudioSystem::IsPlaying(int id) const {
  auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == id; });
  // A voice stays listed after its sound ends until the next DropEnded, so finding it isn't enough
  // and the mixer is asked too.
  return it != voices_.end() && mixer_->IsPlaying(it->channel);
}

void AudioSystem::StopAll(const AudioSource& source) {
  std::erase_if(voices_, [&](const Voice& v) {
    if (v.source != &source) return false;
    // The channel is halted inside the predicate because the voice, and its channel number with
    // it, is erased right after.
    mixer_->Stop(v.channel);
    return true;
  });
}

int AudioSystem::CountPlaying(const AudioSource& source) const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) {
    return v.source == &source && mixer_->IsPlaying(v.channel);
  }));
}

std::vector<AudioSystem::Sound> AudioSystem::Playing() const {
  std::vector<Sound> out;
  for (const Voice& v : voices_) {
    if (!mixer_->IsPlaying(v.channel)) continue;
    out.push_back({v.channel, v.clip, Ref<AudioSource>(v.source), v.oneShot, v.loop,
                   mixer_->Volume(v.channel), mixer_->Remaining(v.channel)});
  }
  return out;
}

void AudioSystem::DropEnded() {
  std::erase_if(voices_, [&](const Voice& v) { return !mixer_->IsPlaying(v.channel); });
}

void AudioSystem::BeginFrame() {
  // Sounds run on real time: a paused game still hears its menu clicks end.
  mixer_->Advance(engine_.clock().unscaledDeltaExact());
  // Runs after Advance, so a sound that the null mixer ends in this step is dropped in the same
  // frame.
  DropEnded();
}

void AudioSystem::LateUpdate() {
  ApplyVolumes();
}

}  // namespace truck
