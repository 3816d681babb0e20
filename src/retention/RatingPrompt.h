#pragma once
// The rate-us panel: the player picks one to five stars, then RATE thanks them for two seconds and
// opens the game's page in the app store ("market://details?id=" and the package identifier), whatever
// the number of stars. Sits on the panel's root, which every way out hides.
//
// Each showing of the panel clears the chosen stars. Choosing stars shows the rate and not-now buttons;
// nothing hides them again, so the panel's content decides which of them show before the first choice.
#include <vector>

#include "platform/object/Component.h"

namespace truck {

class RatingPrompt : public Component {
 public:
  static constexpr float kThanksSeconds = 2;

  std::vector<Ref<GameObject>> stars;  // the filled star pictures, in order
  Ref<GameObject> rateButton;
  Ref<GameObject> notNowButton;
  Ref<GameObject> thanksWindow;
  int givenStars = 0;  // stars chosen

  void OnEnable() override;

  // Shows the stars with an index below `starCount` and hides the others.
  void ChooseStars(int starCount);
  // Shows the thanks window; AfterRating follows kThanksSeconds of game time later.
  void Rate();
  // Closes the panel and opens the store page.
  void AfterRating();
  // Close the panel without the store.
  void AfterNotRating();
  void NotNow();

 private:
  Sequence ThankThenRate();
  SequenceHandle thanking_;
};

}  // namespace truck
