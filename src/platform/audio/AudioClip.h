#pragma once
// A decoded sound: 16-bit interleaved samples at the file's own rate. Clips are shared assets: every
// source naming the same file plays the same clip. Content names a clip by its path under the asset
// roots ("audio/click.wav"); the build's generated clips are found there too.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/object/Registry.h"

namespace truck {

class AudioClip {
 public:
  AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples);

  // The clip in the file, decoded once and shared through Resources; nullptr (with the reason logged,
  // naming the file) when it is missing or not a WAV file.
  static std::shared_ptr<AudioClip> Load(const std::filesystem::path& file);
  // Decodes without caching or logging; on failure returns nullptr and sets error.
  static std::shared_ptr<AudioClip> Decode(const std::filesystem::path& file, std::string& error);

  const std::string& name() const { return name_; }  // the file name without folder or extension
  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  std::size_t frames() const { return samples_.size() / static_cast<std::size_t>(channels_); }
  double length() const { return static_cast<double>(frames()) / sampleRate_; }  // seconds
  const std::vector<std::int16_t>& samples() const { return samples_; }

 private:
  std::string name_;
  int sampleRate_;
  int channels_;
  std::vector<std::int16_t> samples_;
};

// A clip field in content: an asset path string, or null for none. A path that names no file, or a file
// that is not a clip, is a load error naming the path.
template <>
struct FieldTraits<std::shared_ptr<AudioClip>> {
  static void Read(std::shared_ptr<AudioClip>& out, const Json& j, LoadContext& ctx);
  static void Copy(const std::shared_ptr<AudioClip>& from, std::shared_ptr<AudioClip>& to, const CloneMap&) {
    to = from;
  }
};

}  // namespace truck
