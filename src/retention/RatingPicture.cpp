/*
 * Redraws the rating image's fill at random on every enable, so two showings can differ; without
 * an image nothing happens.
 */
#include "retention/RatingPicture.h"

#include "platform/engine/Random.h"
#include "platform/object/Registry.h"

namespace truck {

void RatingPicture::OnEnable() {
  if (ratingImage) ratingImage->fillAmount = Random::Current().Range(kLowestFill, 1.0f);
}

TRUCK_COMPONENT(RatingPicture) {
  type.Field("ratingImage", &RatingPicture::ratingImage);
}

}  // namespace truck
