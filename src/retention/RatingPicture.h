#pragma once
// A rating strip that shows the game as well rated: each time it is shown, the visible fraction of
// `ratingImage` (a filled Image, a row of stars) is drawn evenly from kLowestFill to 1.
#include "platform/object/Component.h"
#include "platform/ui/Widgets.h"

namespace truck {

class RatingPicture : public Component {
 public:
  static constexpr float kLowestFill = 0.83f;

  Ref<Image> ratingImage;

  void OnEnable() override;
};

}  // namespace truck
