#pragma once
// Rounded shapes for the ads' buttons and labels, which the UI draws only as pictures: a white rectangle
// with rounded corners and soft (antialiased) edges, which an Image's colour tints. A radius of half the
// height makes a pill, of half a square's side a circle. Shared by size through the engine's Resources.
#include "platform/ui/Picture.h"

namespace truck {

PicturePtr RoundedPicture(int width, int height, int radius);

}  // namespace truck
