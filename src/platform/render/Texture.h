#pragma once
// Pictures for materials: RGBA pixels decoded once per asset path (stb_image) and shared. The renderer
// uploads each to the GPU once, on first draw; headless runs only decode, so content checks still
// catch a missing or broken file.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/object/Registry.h"

namespace truck {

struct TextureImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // top row first
  std::string source;              // asset path or file, for messages
  std::uint64_t id = 0;            // unique per image: the GPU cache key
};

// nullptr with the reason logged.
std::shared_ptr<const TextureImage> LoadTextureFile(const std::filesystem::path& file, std::string source);
// Shared through Resources by asset path (searched under the asset roots); nullptr with the reason logged.
std::shared_ptr<const TextureImage> LoadTexture(const std::string& assetPath);

// A material's texture as content names it: an asset path ("textures/road.png"), or none.
struct TextureRef {
  std::string path;
  std::shared_ptr<const TextureImage> image;
  explicit operator bool() const { return image != nullptr; }
};

template <>
struct FieldTraits<TextureRef> {
  static void Read(TextureRef& out, const Json& j, LoadContext& ctx);
  static void Copy(const TextureRef& from, TextureRef& to, const CloneMap&) { to = from; }
};

}  // namespace truck
