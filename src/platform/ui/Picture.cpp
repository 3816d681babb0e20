/*
 * Decodes image bytes into RGBA pixels and shares the results by asset path. FromFile reads a
 * whole file and passes it to FromMemory, which does the decoding. Load and the field reader both
 * find the file first and then use the same Resources key, so code and content get the same
 * picture. A failed load gives nullptr, with the reason logged.
 */
#include "platform/ui/Picture.h"

#include <stb/stb_image.h>

#include <atomic>
#include <fstream>
#include <iterator>

#include "platform/log/Log.h"
#include "platform/object/Resources.h"

namespace truck {
namespace {
// Atomic, so pictures made on different threads get different ids. Numbers are not handed out
// again, so a texture cached for a dead picture cannot be taken for a new one's, as could happen
// with addresses.
std::atomic<std::uint64_t> nextPictureId{1};
}

Picture::Picture(int width, int height, std::vector<std::uint8_t> rgba)
    : width_(width), height_(height), rgba_(std::move(rgba)), id_(nextPictureId++) {}

std::shared_ptr<Picture> Picture::FromMemory(std::span<const std::uint8_t> bytes, const std::string& what) {
  if (bytes.empty()) {
    log::Error("{}: no picture data", what);
    return nullptr;
  }
  int w = 0, h = 0, channels = 0;
  // The final 4 asks for four channels whatever the file holds, which the size below relies on:
  // 2x3 pixels give 24 bytes.
  stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!data) {
    log::Error("{}: not a picture ({})", what, stbi_failure_reason());
    return nullptr;
  }
  // Widening before the multiplication keeps a large picture from overflowing int.
  std::vector<std::uint8_t> rgba(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  // The decoder allocated the buffer, so it must be freed through the decoder.
  stbi_image_free(data);
  auto picture = std::make_shared<Picture>(w, h, std::move(rgba));
  picture->source_ = what;
  return picture;
}

std::shared_ptr<Picture> Picture::FromFile(const std::filesystem::path& file) {
  // Binary mode matters on Windows, where text mode would alter the bytes.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    log::Error("{}: cannot open the picture", file.string());
    return nullptr;
  }
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  return FromMemory(bytes, file.string());
}

std::shared_ptr<Picture> Picture::Load(const std::string& assetPath) {
  Resources& resources = Resources::Current();
  const std::filesystem::path file = resources.FindAsset(assetPath);
  if (file.empty()) {
    log::Error("no picture '{}' under the asset folders", assetPath);
    return nullptr;
  }
  return resources.LoadAsset<Picture>("picture:" + assetPath,
                                      [&]() -> std::shared_ptr<Picture> { return FromFile(file); });
}

// Null clears the field. A wrong type or an unknown path reports an error and leaves the old
// value, while a file that cannot be read leaves it null.
void FieldTraits<PicturePtr>::Read(PicturePtr& out, const Json& j, LoadContext& ctx) {
  if (j.is_null()) {
    out = nullptr;
    return;
  }
  if (!j.is_string()) return ctx.Error("expected a picture's asset path, got " + JsonTypeName(j));
  const std::string path = j.get<std::string>();
  Resources* resources = ctx.resources();
  if (!resources) return ctx.Error("cannot load picture '" + path + "' here");
  const std::filesystem::path file = resources->FindAsset(path);
  if (file.empty()) return ctx.Error("no picture '" + path + "' under the asset folders");
  out = resources->LoadAsset<Picture>("picture:" + path,
                                      [&]() -> std::shared_ptr<Picture> { return Picture::FromFile(file); });
  if (!out) ctx.Error("picture '" + path + "' could not be read");
}

}  // namespace truck
