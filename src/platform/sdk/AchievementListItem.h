#pragma once
// One row of the achievement list: shows an achievement of the achievements service in its widgets,
// each of which may be missing from the row.
//
//   header       the title;  description  what to do for it;  rewardText  the reward value
//   state        "unlocked" in #1CC046 or "locked" in #E83838; a counting achievement adds its count
//                and target ("locked 3/10")
//   icon         the unlocked or the locked picture
//   progressBar  count over target for a counting achievement; hidden for the others
//
// The row shows its achievement again whenever it is shown. Games derive their own rows from it to add
// buttons and effects; Refreshed() runs after every refresh.
#include <glm/glm.hpp>
#include <string>

#include "platform/object/Component.h"
#include "platform/ui/Widgets.h"

namespace truck {

struct AchievementRecord;
class AchievementsService;

class AchievementListItem : public Component {
 public:
  static constexpr glm::vec4 kUnlockedColour{0x1C / 255.0f, 0xC0 / 255.0f, 0x46 / 255.0f, 1};
  static constexpr glm::vec4 kLockedColour{0xE8 / 255.0f, 0x38 / 255.0f, 0x38 / 255.0f, 1};

  int achievementId = 0;
  Ref<Text> header;
  Ref<Text> description;
  Ref<Text> state;
  Ref<Text> rewardText;
  Ref<Image> icon;
  Ref<Slider> progressBar;

  // Shows that achievement from now on; returns the id.
  int SetAchievementId(int id);
  // The state word as the row shows it: "unlocked" or "locked", then " count/target" when counted.
  static std::string StateText(const AchievementsService& service, const AchievementRecord& record);

  void OnEnable() override;
  // Shows the achievement's stored state. A row whose id is not in the list keeps what it shows.
  void Refresh();

 protected:
  virtual void Refreshed() {}
};

}  // namespace truck
