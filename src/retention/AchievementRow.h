#pragma once
// A row of the achievements screen: the achievement list shows the title, state, picture, progress and
// reward (AchievementListItem); the row adds the claim button and the fade effect.
//
// The claim button shows only while the achievement is unlocked and its reward not yet claimed, and the
// "claimed" mark (optional) once it has been claimed. Claiming pays the reward in coins once: the claim
// is stored first, so no later call, reopening or restart pays it again. A locked achievement cannot be
// claimed. A row may have no claim button; it then shows state and progress only.
#include <string>

#include "platform/animation/Animator.h"
#include "platform/sdk/AchievementListItem.h"

namespace truck {

class AchievementRow : public AchievementListItem {
 public:
  std::string fadeTrigger = "Fade";  // the animation trigger Fade sets; empty: Fade does nothing
  bool fadeOnStart = false;          // fade in on the first frame
  Ref<Animator> animator;            // the row's own, taken when Fade runs
  Ref<Button> claimButton;           // may be missing
  Ref<GameObject> claimedMark;       // may be missing

  void Start() override;

  void Claim();
  void Fade();

  bool unlocked() const;
  void SetUnlocked(bool value);
  bool claimed() const;
  void SetClaimed(bool value);

 protected:
  void Refreshed() override;
};

}  // namespace truck
