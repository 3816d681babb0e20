/*
 * Runs the rate-us panel from star choice to exit. The choice is only kept in givenStars and does
 * not steer anything here. Rate goes through a timed sequence that ends in AfterRating, while
 * NotNow leaves at once through AfterNotRating; both exits hide the thanks window along with the
 * panel.
 */
#include "retention/RatingPrompt.h"

#include "core/Shown.h"
#include "platform/engine/Engine.h"
#include "platform/object/Registry.h"

namespace truck {

// The exits deactivate the panel's object, so this runs again at the next showing and an earlier
// choice does not carry over.
void RatingPrompt::OnEnable() {
  givenStars = 0;
  for (const Ref<GameObject>& star : stars) SetShown(star, false);
}

void RatingPrompt::ChooseStars(int starCount) {
  givenStars = starCount;
  // With starCount 3, indices 0 to 2 show and the rest hide; 0 hides all, and a count above the
  // list's size shows all.
  for (int i = 0; i < static_cast<int>(stars.size()); ++i)
    SetShown(stars[static_cast<std::size_t>(i)], i < starCount);
  SetShown(rateButton, true);
  SetShown(notNowButton, true);
}

void RatingPrompt::Rate() {
  SetShown(thanksWindow, true);
  // One visit of the store per press of RATE, even when the operation is called again meanwhile.
  if (!thanking_) thanking_ = StartSequence(ThankThenRate());
}

Sequence RatingPrompt::ThankThenRate() {
  co_await WaitForSeconds{kThanksSeconds};
  AfterRating();
}

void RatingPrompt::AfterRating() {
  SetShown(thanksWindow, false);
  gameObject().SetActive(false);
  Application& app = Engine::Current().app();
  app.OpenURL("market://details?id=" + app.identifier());
}

void RatingPrompt::AfterNotRating() {
  SetShown(thanksWindow, false);
  gameObject().SetActive(false);
}

void RatingPrompt::NotNow() {
  AfterNotRating();
}

TRUCK_COMPONENT(RatingPrompt) {
  type.Field("stars", &RatingPrompt::stars)
      .Field("rateButton", &RatingPrompt::rateButton)
      .Field("notNowButton", &RatingPrompt::notNowButton)
      .Field("thanksWindow", &RatingPrompt::thanksWindow)
      .Field("givenStars", &RatingPrompt::givenStars)
      .Op("ChooseStars", &RatingPrompt::ChooseStars)
      .Op("Rate", &RatingPrompt::Rate)
      .Op("AfterRating", &RatingPrompt::AfterRating)
      .Op("AfterNotRating", &RatingPrompt::AfterNotRating)
      .Op("NotNow", &RatingPrompt::NotNow);
}

}  // namespace truck
