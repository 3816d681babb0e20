#pragma once
// Counts progress toward a counting achievement from a scene's events: a button, a zone or a sequence
// binds one of these operations. Unknown achievements and achievements that are not counted are logged
// and left alone (see AchievementsService).
#include <string>

#include "platform/object/Component.h"

namespace truck {

class AchievementProgress : public Component {
 public:
  int step = 1;  // progress AddProgressByTitle adds per call

  // Counts one for that achievement; the step goes back to 1.
  void AddProgress(int id);
  // Counts `count` for that achievement.
  void AddProgressBy(int id, int count);
  // Counts `step` for the achievement with that title.
  void AddProgressByTitle(const std::string& title);
};

}  // namespace truck
