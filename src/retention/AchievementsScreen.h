#pragma once
// The achievements screen: each time it is shown it brings the game's own records into the achievement
// list (AchievementSync.h) and has the list on its object fill `grid` with a row per achievement. Rows
// are AchievementRow prefabs; claiming pays the reward in coins once.
//
// One screen at a time: Instance() finds the live one; a second one removes itself when it wakes.
#include <vector>

#include "core/Singleton.h"

namespace truck {

class AchievementsScreen : public Singleton<AchievementsScreen> {
 public:
  Ref<GameObject> grid;                // the container the rows go in
  std::vector<int> levelAchievements;  // achievements counted by the levels completed

  void OnEnable() override;

  void Open();
  void Close();
};

}  // namespace truck
