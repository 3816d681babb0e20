/*
 * Draws a white rounded rectangle whose alpha channel carries the shape, and caches it under a key
 * made of its size and radius. Sizes are clamped before the key is built, so requests that clamp
 * alike share one picture.
 */
#include "platform/sdk/RoundedPicture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/object/Resources.h"

namespace truck {
namespace {

PicturePtr Draw(int width, int height, int radius) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4, 255);
  const float r = static_cast<float>(radius);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Distance outside the rectangle shrunk by the radius, measured from pixel centres.
      const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      const float dx = std::max({r - px, px - (static_cast<float>(width) - r), 0.0f});
      const float dy = std::max({r - py, py - (static_cast<float>(height) - r), 0.0f});
      const float outside = std::sqrt(dx * dx + dy * dy) - r;
      // Alpha falls from full to none across one pixel around the arc. With radius 4, pixel (0, 1)
      // has dx 3.5 and dy 2.5, lies 0.30 outside and gets coverage 0.20, alpha 51.
      const float coverage = std::clamp(0.5f - outside, 0.0f, 1.0f);
      rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 3] =
          static_cast<std::uint8_t>(coverage * 255 + 0.5f);
    }
  }
  return std::make_shared<Picture>(width, height, std::move(rgba));
}

}  // namespace

PicturePtr RoundedPicture(int width, int height, int radius) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  radius = std::clamp(radius, 0, std::min(width, height) / 2);
  const std::string key =
      "rounded:" + std::to_string(width) + "x" + std::to_string(height) + "r" + std::to_string(radius);
  return Resources::Current().LoadAsset<Picture>(key, [&] { return Draw(width, height, radius); });
}

}  // namespace truck
