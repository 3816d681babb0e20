/*
 * Sets an image's width to its parent's height, once, trying again each frame until the image, its
 * rect and a parent are there.
 */
#include "menus/SquareToParentHeight.h"

#include "platform/object/GameObject.h"
#include "platform/object/Registry.h"
#include "platform/object/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Widgets.h"

namespace truck {

void SquareToParentHeight::Update() {
  if (sized) return;
  if (!image) image = Ref<Image>(GetComponent<Image>());
  if (!image) return;
  GameObject& picture = image->gameObject();
  UiRect* rect = picture.GetComponent<UiRect>();
  Transform* parent = picture.transform().parent();
  if (!rect || !parent) return;
  image->preserveAspect = true;
  // The rect's width is its anchors' share of the parent's width plus sizeDelta in reference units.
  const Rect parentRect = ComputeRect(parent->gameObject());
  const Canvas* canvas = CanvasOf(picture);
  const float scale = canvas ? canvas->scaleFactor() : 1.0f;
  const float anchored = (rect->anchorMax.x - rect->anchorMin.x) * parentRect.width;
  // For a parent 400 by 100, anchors 0 to 1 and scale 2 this is (100 - 400) / 2 = -150, so the
  // width becomes 400 - 150 * 2 = 100.
  rect->sizeDelta.x = (parentRect.height - anchored) / scale;
  sized = true;
}

TRUCK_COMPONENT(SquareToParentHeight) {
  type.Field("image", &SquareToParentHeight::image).Field("sized", &SquareToParentHeight::sized);
}

}  // namespace truck
