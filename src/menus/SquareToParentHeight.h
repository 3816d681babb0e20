#pragma once
// Makes a picture as wide as its parent is high, once: on the first frame it finds its picture (the one
// set, or the one on its own object) it turns on keep-aspect-ratio and sets the width of the picture's
// rect to the parent rect's height, keeping its own height. Without a picture (or a rect to size) it
// tries again the next frame.
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace truck {

class Image;

class SquareToParentHeight : public Component {
 public:
  Ref<Image> image;
  bool sized = false;  // set once the width has been set; nothing more happens after

  void Update() override;
};

}  // namespace truck
