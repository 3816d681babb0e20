#pragma once
// A picture for Image widgets: RGBA pixels decoded from a PNG (or any format stb_image reads), from a
// file by asset path or from bytes in memory (downloads). The pixels stay on the CPU; the UI drawing
// uploads them to a texture the first time the picture is drawn in a window.
//
// In content an Image's "picture" is an asset path under the asset roots ("ui/star.png"); pictures are
// shared by path.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/object/Registry.h"

namespace truck {

class Picture {
 public:
  Picture(int width, int height, std::vector<std::uint8_t> rgba);

  // nullptr with the reason logged (naming `what`) when the bytes are not a picture.
  static std::shared_ptr<Picture> FromMemory(std::span<const std::uint8_t> bytes,
                                             const std::string& what = "picture bytes");
  static std::shared_ptr<Picture> FromFile(const std::filesystem::path& file);
  // Shared by asset path through Resources; nullptr with the reason logged.
  static std::shared_ptr<Picture> Load(const std::string& assetPath);

  int width() const { return width_; }
  int height() const { return height_; }
  float aspect() const {
    return height_ > 0 ? static_cast<float>(width_) / static_cast<float>(height_) : 1.0f;
  }
  const std::vector<std::uint8_t>& pixels() const { return rgba_; }
  // Unique per picture, the drawing's texture cache key.
  std::uint64_t id() const { return id_; }
  const std::string& source() const { return source_; }

 private:
  int width_, height_;
  std::vector<std::uint8_t> rgba_;
  std::uint64_t id_;
  std::string source_;
};

using PicturePtr = std::shared_ptr<Picture>;

template <>
struct FieldTraits<PicturePtr> {
  static void Read(PicturePtr& out, const Json& j, LoadContext& ctx);
  static void Copy(const PicturePtr& from, PicturePtr& to, const CloneMap&) { to = from; }
};

}  // namespace truck
