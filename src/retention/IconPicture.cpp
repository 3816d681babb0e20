/*
 * Draws white star and tick icons into RGBA pictures and gives them to Image components. Awake
 * asks Drawn, which looks in a cache that lasts as long as the program, and only the first request
 * for a shape and count reaches Draw. Draw tests sample points against the shape in cell
 * coordinates from 0 to 1, and the share of hits becomes the pixel's alpha.
 */
#include "retention/IconPicture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/glm.hpp>
#include <map>
#include <numbers>
#include <utility>
#include <vector>

#include "platform/object/Registry.h"
#include "platform/ui/Widgets.h"

namespace truck {
namespace {

constexpr int kSamples = 4;  // per pixel and axis: 16 samples smooth the edges

// A five-pointed star with its top point up, in a unit cell with y down.
std::array<glm::vec2, 10> StarOutline() {
  constexpr float kOuter = 0.48f;
  constexpr float kInner = kOuter * 0.4f;
  std::array<glm::vec2, 10> points{};
  for (std::size_t i = 0; i < points.size(); ++i) {
    // Even points are tips and odd points notches, 36 degrees apart. Point 0 lies at (0.5, 0.52 -
    // 0.48 = 0.04), the top because y runs down.
    const float radius = i % 2 == 0 ? kOuter : kInner;
    const float angle = static_cast<float>(i) * std::numbers::pi_v<float> / 5.0f;
    points[i] = {0.5f + radius * std::sin(angle), 0.52f - radius * std::cos(angle)};
  }
  return points;
}

bool InsideStar(const glm::vec2& p) {
  static const std::array<glm::vec2, 10> outline = StarOutline();
  bool inside = false;
  // Counts by parity how often a ray from p toward larger x crosses the outline. j trails i by one
  // and starts at the last point, which closes the outline.
  for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
    const glm::vec2& a = outline[i];
    const glm::vec2& b = outline[j];
    // The first test holds only when the edge's ends lie on different sides of p.y, so the
    // division never meets a zero height.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

float DistanceToSegment(const glm::vec2& p, const glm::vec2& a, const glm::vec2& b) {
  const glm::vec2 ab = b - a;
  // Clamping t keeps the nearest point on the segment, which rounds the stroke's ends. The points
  // a and b must differ, or the division is by zero.
  const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
  return glm::length(p - (a + t * ab));
}

bool InsideTick(const glm::vec2& p) {
  constexpr glm::vec2 kStart{0.18f, 0.52f}, kCorner{0.4f, 0.74f}, kEnd{0.84f, 0.26f};
  constexpr float kHalfWidth = 0.075f;
  return DistanceToSegment(p, kStart, kCorner) <= kHalfWidth ||
         DistanceToSegment(p, kCorner, kEnd) <= kHalfWidth;
}

PicturePtr Draw(IconPicture::Shape shape, int count) {
  const int cell = IconPicture::kCellPixels;
  const int width = cell * count;
  // Each byte starts at 255, which is opaque white; the loop then writes only the alpha bytes.
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * cell * 4, 255);
  const auto inside = shape == IconPicture::Shape::Tick ? InsideTick : InsideStar;
  for (int y = 0; y < cell; ++y)
    for (int x = 0; x < width; ++x) {
      int covered = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          // The sample's place inside its own cell, as a fraction of the cell.
          const float px = (static_cast<float>(x % cell) + (sx + 0.5f) / kSamples) / cell;
          const float py = (static_cast<float>(y) + (sy + 0.5f) / kSamples) / cell;
          if (inside({px, py})) ++covered;
        }
      // 8 of 16 hits give 8 * 255 / 16 = 127, and 16 hits give 255.
      rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 3] =
          static_cast<std::uint8_t>(covered * 255 / (kSamples * kSamples));
    }
  return std::make_shared<Picture>(width, cell, std::move(rgba));
}

}  // namespace

PicturePtr IconPicture::Drawn(Shape shape, int count) {
  static std::map<std::pair<Shape, int>, PicturePtr> drawn;
  // Clamped before the lookup, so counts 0 and 1 share one cached picture.
  count = std::clamp(count, 1, kMaxCount);
  // A new key inserts an empty pointer, and the reference lets the next line fill that cache
  // entry.
  PicturePtr& picture = drawn[{shape, count}];
  if (!picture) picture = Draw(shape, count);
  return picture;
}

void IconPicture::Awake() {
  if (Image* image = GetComponent<Image>()) image->picture = Drawn(shape, count);
}

TRUCK_COMPONENT(IconPicture) {
  type.Field("shape", &IconPicture::shape).Field("count", &IconPicture::count);
}

}  // namespace truck
