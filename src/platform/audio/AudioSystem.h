#pragma once
// Plays the sources' clips. Opens the sound device the first time it is used (Engine::System): a
// windowed run plays through SDL_mixer (on SDL's silent dummy driver when there is no sound card); a
// headless run uses a null mixer that keeps the same account of channels, volumes and endings, so tests
// can see what would be heard. Sounds play on while the game is paused (time scale 0).
//
// The master volume scales every sound: a channel plays at source volume × one-shot scale × master,
// clamped to 0..1, and a change applies at once to the sounds already playing. Muting (a full-screen ad
// silences the game) plays every channel at 0 without touching the master volume, the player's setting.
#include <memory>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/object/Ref.h"

namespace truck {

class Engine;
class AudioClip;
class AudioSource;
class Mixer;

class AudioSystem final : public EngineSystem {
 public:
  enum class Backend {
    Auto,  // SDL_mixer when windowed, the null mixer when headless
    Null,  // never opens a device
    Sdl,   // SDL_mixer even headless (tests of the real mixer); the null mixer if no driver opens
  };

  explicit AudioSystem(Engine& engine, Backend backend = Backend::Auto);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // The running engine's audio, opened on first use.
  static AudioSystem& Current();

  void SetMasterVolume(float volume);  // clamped to 0..1
  float masterVolume() const { return master_; }
  // Silences every sound, playing and new, until unmuted; the master volume stays as it is.
  void SetMuted(bool muted);
  bool muted() const { return muted_; }
  // "SDL_mixer" or "null".
  const char* backendName() const;

  // A sound now playing, as the mixer reports it.
  struct Sound {
    int channel = -1;
    std::shared_ptr<const AudioClip> clip;
    Ref<AudioSource> source;
    bool oneShot = false;
    bool loop = false;
    float volume = 0;       // what the channel plays at
    double remaining = -1;  // seconds to the end (of this pass, when looping); -1 if the mixer cannot tell
  };
  std::vector<Sound> Playing() const;

  // ---- used by AudioSource ----
  // Starts a sound for the source; returns its id (0 if it could not start).
  int Start(AudioSource& source, std::shared_ptr<const AudioClip> clip, float volumeScale, bool loop,
            bool oneShot);
  void StopSound(int id);
  bool IsPlaying(int id) const;
  void StopAll(const AudioSource& source);
  int CountPlaying(const AudioSource& source) const;

  void BeginFrame() override;
  void LateUpdate() override;

 private:
  struct Voice {
    int id = 0;
    int channel = -1;
    AudioSource* source = nullptr;  // registered while it plays; sources stop their sounds when they go
    std::shared_ptr<const AudioClip> clip;
    float volumeScale = 1;
    bool loop = false;
    bool oneShot = false;
    float applied = -1;
  };
  float EffectiveVolume(const Voice& v) const;
  void ApplyVolumes();
  void DropEnded();

  Engine& engine_;
  std::unique_ptr<Mixer> mixer_;
  std::vector<Voice> voices_;
  float master_ = 1;
  bool muted_ = false;
  int nextId_ = 1;
};

}  // namespace truck
