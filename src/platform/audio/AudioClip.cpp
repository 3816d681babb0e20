/*
 * Turns WAV files into clips of 16-bit samples and shares them through Resources. Decode does the
 * work and reports failure through its error string. Load and the content field reader both pass
 * it to LoadAsset as the loader, under the same ClipKey, so code and content naming one file get
 * one clip. They differ in reporting: Load logs the error, the field reader hands it to the load
 * context.
 */
#include "platform/audio/AudioClip.h"

#include <SDL.h>

#include <cstring>

#include "platform/log/Log.h"
#include "platform/object/LoadContext.h"
#include "platform/object/Resources.h"

namespace truck {

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), channels_(channels), samples_(std::move(samples)) {}

std::shared_ptr<AudioClip> AudioClip::Decode(const std::filesystem::path& file, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    error = file.string() + ": no such file";
    return nullptr;
  }
  // SDL's reader takes every WAV encoding (PCM, float, ADPCM); it needs no initialised subsystem.
  SDL_AudioSpec wav{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(file.string().c_str(), &wav, &buffer, &length)) {
    error = file.string() + ": not a readable WAV file (" + SDL_GetError() + ")";
    return nullptr;
  }
  // Owns SDL's buffer from here on, so each later return frees it; the samples are copied out
  // before that.
  const std::unique_ptr<Uint8, void (*)(Uint8*)> owned(buffer, [](Uint8* p) { SDL_FreeWAV(p); });
  if (wav.channels < 1 || wav.channels > 2 || wav.freq <= 0) {
    error = file.string() + ": only mono and stereo clips are supported";
    return nullptr;
  }
  SDL_AudioCVT cvt;
  // Source and target have the same channels and rate, so only the sample format changes and the
  // clip keeps its length.
  if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_S16SYS, wav.channels, wav.freq) <
      0) {
    error = file.string() + ": unsupported sample format (" + SDL_GetError() + ")";
    return nullptr;
  }
  // SDL converts in place, so the buffer needs len_mult times the input size to hold the
  // intermediate steps as well as the result.
  std::vector<Uint8> bytes(static_cast<std::size_t>(length) * static_cast<std::size_t>(cvt.len_mult));
  std::memcpy(bytes.data(), buffer, length);
  if (cvt.needed) {
    cvt.buf = bytes.data();
    cvt.len = static_cast<int>(length);
    if (SDL_ConvertAudio(&cvt) < 0) {
      error = file.string() + ": cannot convert the samples (" + SDL_GetError() + ")";
      return nullptr;
    }
    // Cuts the working space down to the converted bytes: 1000 bytes of 8-bit audio become 2000
    // here.
    bytes.resize(static_cast<std::size_t>(cvt.len_cvt));
  } else {
    bytes.resize(length);
  }
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  // Drops a trailing partial frame, so stereo data of 7 samples keeps 6, or 3 frames. It comes
  // before the empty check because a lone stereo sample leaves nothing.
  samples.resize(samples.size() - samples.size() % static_cast<std::size_t>(wav.channels));
  if (samples.empty()) {
    error = file.string() + ": the clip has no samples";
    return nullptr;
  }
  return std::make_shared<AudioClip>(file.stem().string(), wav.freq, wav.channels, std::move(samples));
}

namespace {

// One cache entry per file, however the path was spelt.
std::string ClipKey(const std::filesystem::path& file) {
  std::error_code ec;
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(file, ec);
  // If the path cannot be resolved, the key falls back to the spelling given.
  return "audio-clip:" + (ec ? file : canonical).string();
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Load(const std::filesystem::path& file) {
  return Resources::Current().LoadAsset<AudioClip>(ClipKey(file), [&]() -> std::shared_ptr<AudioClip> {
    std::string error;
    auto clip = Decode(file, error);
    if (!clip) log::Error("{}", error);
    return clip;
  });
}

void FieldTraits<std::shared_ptr<AudioClip>>::Read(std::shared_ptr<AudioClip>& out, const Json& j,
                                                   LoadContext& ctx) {
  if (j.is_null()) {
    out = nullptr;
    return;
  }
  // A value of the wrong type, or a path that finds no asset, returns with out unchanged; only
  // null clears it on purpose.
  if (!j.is_string()) return ctx.Error("expected an audio clip path, got " + JsonTypeName(j));
  const std::string relative = j.get<std::string>();
  Resources& resources = ctx.resources() ? *ctx.resources() : Resources::Current();
  const std::filesystem::path file = resources.FindAsset(relative);
  if (file.empty()) return ctx.Error("no audio clip at '" + relative + "'");
  std::string error;
  out = resources.LoadAsset<AudioClip>(ClipKey(file), [&]() { return AudioClip::Decode(file, error); });
  if (!out) ctx.Error("audio clip '" + relative + "' cannot be loaded: " + error);
}

}  // namespace truck
