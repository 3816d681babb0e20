/*
 * Decodes picture files into shared RGBA images and reads texture references out of content. Both
 * LoadTexture and the field reader go through Resources with the same "texture:" key, so a path
 * named by code and by content shares one image. LoadTextureFile does the decoding for both and
 * bypasses that sharing when called directly.
 */
#include "platform/render/Texture.h"

#include <stb/stb_image.h>

#include <atomic>
#include <cstring>

#include "platform/log/Log.h"
#include "platform/object/Resources.h"

namespace truck {

namespace {
// Starts at 1, so no decoded image has the default id 0. Atomic, so images decoded on different
// threads still get different ids.
std::atomic<std::uint64_t> nextImageId{1};
}

std::shared_ptr<const TextureImage> LoadTextureFile(const std::filesystem::path& file, std::string source) {
  int w = 0, h = 0, channels = 0;
  // The final 4 forces RGBA whatever the file holds; channels receives the file's own count and is
  // not needed.
  stbi_uc* pixels = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
  if (!pixels) {
    log::Error("texture '{}': cannot decode {}: {}", source, file.string(), stbi_failure_reason());
    return nullptr;
  }
  auto image = std::make_shared<TextureImage>();
  image->width = w;
  image->height = h;
  // Widened before multiplying, so the product is not computed in int: 256 x 128 gives 131072
  // bytes.
  image->rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  std::memcpy(image->rgba.data(), pixels, image->rgba.size());
  stbi_image_free(pixels);
  image->source = std::move(source);
  image->id = nextImageId++;
  return image;
}

std::shared_ptr<const TextureImage> LoadTexture(const std::string& assetPath) {
  Resources& resources = Resources::Current();
  return resources.LoadAsset<const TextureImage>(
      "texture:" + assetPath, [&]() -> std::shared_ptr<const TextureImage> {
        const auto file = resources.FindAsset(assetPath);
        if (file.empty()) {
          log::Error("texture '{}': no such file under {}", assetPath, resources.root().string());
          return nullptr;
        }
        return LoadTextureFile(file, assetPath);
      });
}

void FieldTraits<TextureRef>::Read(TextureRef& out, const Json& j, LoadContext& ctx) {
  // Null and "" both mean no texture, and clear what was there.
  if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
    out = {};
    return;
  }
  if (!j.is_string()) return ctx.Error("expected a texture asset path, got " + JsonTypeName(j));
  const auto path = j.get<std::string>();
  Resources* resources = ctx.resources() ? ctx.resources() : &Resources::Current();
  const auto file = resources->FindAsset(path);
  if (file.empty()) return ctx.Error("no texture file '" + path + "'");
  auto image = resources->LoadAsset<const TextureImage>("texture:" + path,
                                                        [&] { return LoadTextureFile(file, path); });
  if (!image) return ctx.Error("texture '" + path + "' is not a readable picture");
  // Set only once the image has loaded, so on an error out keeps its earlier value.
  out.path = path;
  out.image = std::move(image);
}

}  // namespace truck
