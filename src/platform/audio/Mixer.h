#pragma once
// The sound back-end behind AudioSystem: a set of channels, each playing one clip at one volume. SDL_mixer
// plays them for real; the null mixer only keeps account of what would be playing, so headless runs
// and tests see the same channels, volumes and endings without a sound device.
#include <memory>
#include <string>

namespace truck {

class AudioClip;

class Mixer {
 public:
  virtual ~Mixer() = default;
  virtual const char* name() const = 0;
  // Starts the clip on a free channel (a channel is free once its sound has ended) and returns it, or -1.
  virtual int Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) = 0;
  virtual void Stop(int channel) = 0;
  virtual bool IsPlaying(int channel) const = 0;
  virtual void SetVolume(int channel, float volume) = 0;
  // The volume the channel plays at, as the back-end holds it (SDL_mixer rounds to 1/128).
  virtual float Volume(int channel) const = 0;
  // Seconds left before the channel's sound ends (a looping sound: of the current pass); -1 if unknown.
  virtual double Remaining(int channel) const = 0;
  // Real time has passed; only the null mixer needs to hear of it.
  virtual void Advance(double /*seconds*/) {}
};

std::unique_ptr<Mixer> MakeNullMixer();
// Opens the sound device; falls back to SDL's dummy driver when no device opens. nullptr if even that
// fails, with the reason in error.
std::unique_ptr<Mixer> OpenSdlMixer(std::string& error);

}  // namespace truck
