#pragma once
// Gives the Image on its object a picture drawn in code when it wakes: a five-pointed star, a row of
// them, or a tick. The shapes are white on a clear ground with smoothed edges, so the Image's colour
// paints them; a horizontal fill of a row shows whole and part stars. Pictures are drawn once per
// shape and count and shared.
#include "platform/object/Component.h"
#include "platform/ui/Picture.h"

namespace truck {

class IconPicture : public Component {
 public:
  enum class Shape : int { Star = 0, Tick = 1 };
  static constexpr int kCellPixels = 128;  // each icon's square
  static constexpr int kMaxCount = 10;

  Shape shape = Shape::Star;
  int count = 1;  // icons side by side, 1..kMaxCount

  void Awake() override;

  // The shared picture: kCellPixels high, count cells wide (count clamped to 1..kMaxCount).
  static PicturePtr Drawn(Shape shape, int count);
};

}  // namespace truck
