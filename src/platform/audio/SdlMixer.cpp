// SDL_mixer behind the Mixer interface. Clips are converted to the device's format once, the first time
// they play, and kept while any channel still plays them.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"
#include "platform/log/Log.h"

namespace truck {
namespace {

// Only the starting size; Play doubles it when every channel is busy.
constexpr int kInitialChannels = 16;

// On success the audio subsystem and the device stay open, and the SdlMixer destructor closes
// them. A failure leaves neither open, so the caller can change the driver and try again.
bool TryOpen(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
    error = SDL_GetError();
    return false;
  }
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) < 0) {
    error = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

// A clip in the device's format. Mix_QuickLoad_RAW borrows the buffer, so the buffer lives here.
struct Chunk {
  std::vector<Uint8> data;
  Mix_Chunk* chunk = nullptr;
  Chunk() = default;
  Chunk(const Chunk&) = delete;
  Chunk& operator=(const Chunk&) = delete;
  ~Chunk() {
    // For a chunk made by Mix_QuickLoad_RAW this frees only the chunk's own record. The samples go
    // with data, which is destroyed after this body has run.
    if (chunk) Mix_FreeChunk(chunk);
  }
};

class SdlMixer final : public Mixer {
 public:
  SdlMixer() {
    // The device may have opened with other settings than those asked for, so clips are converted
    // to what it reports here.
    Mix_QuerySpec(&freq_, &format_, &deviceChannels_);
    channels_.resize(static_cast<std::size_t>(Mix_AllocateChannels(kInitialChannels)));
  }
  ~SdlMixer() override {
    // The order matters: playback halts before any buffer is released, and both holders of chunks
    // are emptied while the mixer is still open, because Mix_FreeChunk must run before
    // Mix_CloseAudio.
    Mix_HaltChannel(-1);
    channels_.clear();
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  const char* name() const override { return "SDL_mixer"; }

  int Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) override {
    if (!clip) return -1;
    std::shared_ptr<Chunk> chunk = ChunkOf(clip);
    if (!chunk) return -1;
    int c = 0;
    const int count = static_cast<int>(channels_.size());
    while (c < count && Mix_Playing(c)) ++c;
    // With 16 busy channels c is 16, the first of the new ones once the pool grows to 32. If the
    // pool could not grow, the next check turns the sound away.
    if (c == count) channels_.resize(static_cast<std::size_t>(Mix_AllocateChannels(count * 2)));
    if (c >= static_cast<int>(channels_.size())) return -1;
    // The volume is set before the sound starts so its first samples are already at the right level.
    Mix_Volume(c, ToMix(volume));
    if (Mix_PlayChannel(c, chunk->chunk, loop ? -1 : 0) < 0) {
      log::Error("cannot play '{}': {}", clip->name(), Mix_GetError());
      return -1;
    }
    // Replacing the record releases the clip and buffer of the sound that last used this channel,
    // which the mixer no longer reads.
    channels_[static_cast<std::size_t>(c)] = {clip, std::move(chunk), SDL_GetTicks64(), loop};
    return c;
  }
  void Stop(int channel) override {
    if (!Valid(channel)) return;
    Mix_HaltChannel(channel);
    // Cleared only after the halt, since this may free the buffer the channel was playing.
    channels_[static_cast<std::size_t>(channel)] = {};
  }
  // The record in channels_ outlives a sound that ends by itself, so SDL_mixer is the one to ask.
  bool IsPlaying(int channel) const override { return Valid(channel) && Mix_Playing(channel) != 0; }
  void SetVolume(int channel, float volume) override {
    if (Valid(channel)) Mix_Volume(channel, ToMix(volume));
  }
  float Volume(int channel) const override {
    // A volume of -1 changes nothing and returns the current level.
    return Valid(channel) ? static_cast<float>(Mix_Volume(channel, -1)) / MIX_MAX_VOLUME : 0.0f;
  }
  double Remaining(int channel) const override {
    if (!IsPlaying(channel)) return -1;
    const Playing& p = channels_[static_cast<std::size_t>(channel)];
    if (!p.clip) return -1;
    const double elapsed = static_cast<double>(SDL_GetTicks64() - p.started) / 1000.0;
    const double length = p.clip->length();
    // Estimated from the time since the start. A looping 2 s clip after 4.5 s is 0.5 s into its
    // third pass, so 1.5 s remain; without looping the result stops at 0, even if the channel
    // still reports playing.
    return p.loop ? length - std::fmod(elapsed, length) : std::max(0.0, length - elapsed);
  }

 private:
  struct Playing {
    std::shared_ptr<const AudioClip> clip;
    // Shared with the cache, so the buffer lasts while the channel uses it even if the cache entry
    // goes.
    std::shared_ptr<Chunk> chunk;
    Uint64 started = 0;
    bool loop = false;
  };
  struct Cached {
    // Weak, so that the cache doesn't keep an unused clip alive.
    std::weak_ptr<const AudioClip> clip;
    std::shared_ptr<Chunk> chunk;
  };

  static int ToMix(float volume) {
    // Rounds to SDL_mixer's whole steps of 0 to 128: 0.5 becomes 64.
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
  }
  bool Valid(int channel) const { return channel >= 0 && channel < static_cast<int>(channels_.size()); }

  // Returns the clip's converted samples, from the cache when possible, or nullptr after logging
  // the reason. Failures aren't cached, so the next Play tries again.
  std::shared_ptr<Chunk> ChunkOf(const std::shared_ptr<const AudioClip>& clip) {
    // Entries of clips that are gone are dropped here; a clip's address may be reused by a new clip.
    std::erase_if(chunks_, [](const auto& e) { return e.second.clip.expired(); });
    if (auto it = chunks_.find(clip.get()); it != chunks_.end()) return it->second.chunk;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip->channels()), clip->sampleRate(),
                          format_, static_cast<Uint8>(deviceChannels_), freq_) < 0) {
      log::Error("cannot convert '{}' to the device's format: {}", clip->name(), SDL_GetError());
      return nullptr;
    }
    auto chunk = std::make_shared<Chunk>();
    const std::size_t bytes = clip->samples().size() * 2;
    // SDL converts in place and may need more room on the way than the input takes: 2000 bytes
    // with a len_mult of 4 need 8000.
    chunk->data.resize(bytes * static_cast<std::size_t>(cvt.len_mult));
    std::memcpy(chunk->data.data(), clip->samples().data(), bytes);
    std::size_t converted = bytes;
    if (cvt.needed) {
      cvt.buf = chunk->data.data();
      cvt.len = static_cast<int>(bytes);
      if (SDL_ConvertAudio(&cvt) < 0) {
        log::Error("cannot convert '{}' to the device's format: {}", clip->name(), SDL_GetError());
        return nullptr;
      }
      converted = static_cast<std::size_t>(cvt.len_cvt);
    }
    // Trimmed before the chunk is made, because the chunk keeps this pointer and length; data must
    // not be resized afterwards.
    chunk->data.resize(converted);
    chunk->chunk = Mix_QuickLoad_RAW(chunk->data.data(), static_cast<Uint32>(converted));
    if (!chunk->chunk) {
      log::Error("cannot prepare '{}' for playing: {}", clip->name(), Mix_GetError());
      return nullptr;
    }
    chunks_[clip.get()] = {clip, chunk};
    return chunk;
  }

  int freq_ = 0;
  Uint16 format_ = AUDIO_S16SYS;
  int deviceChannels_ = 2;
  std::vector<Playing> channels_;
  std::unordered_map<const AudioClip*, Cached> chunks_;
};

}  // namespace

std::unique_ptr<Mixer> OpenSdlMixer(std::string& error) {
  // Kept apart from the second error so that the message can give the reason for both attempts.
  std::string first;
  if (!TryOpen(first)) {
    // No sound card: SDL does not fall back by itself, so play to its silent dummy driver instead.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    std::string second;
    if (!TryOpen(second)) {
      error = "no sound device (" + first + "), and the dummy driver failed too (" + second + ")";
      return nullptr;
    }
    log::Info("no sound device ({}): sound plays to SDL's silent dummy driver", first);
  }
  return std::make_unique<SdlMixer>();
}

}  // namespace truck
