#pragma once
// A rectangle in screen pixels: origin at the window's top-left corner, y growing downwards, the same
// space as the pointer position and the drawing.
#include <glm/glm.hpp>

namespace truck {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  glm::vec2 min() const { return {x, y}; }
  glm::vec2 max() const { return {x + width, y + height}; }
  glm::vec2 size() const { return {width, height}; }
  glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Half-open, so two rects that share an edge never both contain a point on it.
  bool Contains(const glm::vec2& p) const {
    return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
  }
  bool operator==(const Rect&) const = default;
};

}  // namespace truck
