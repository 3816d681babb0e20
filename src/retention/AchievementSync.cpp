/*
 * Carries stored progress into the achievements service in two passes: earned flags unlock their
 * achievements, then the level count tops up the counting ones.
 */
#include "retention/AchievementSync.h"

#include <algorithm>

#include "core/ProgressKeys.h"
#include "core/ProgressStore.h"
#include "platform/log/Log.h"
#include "platform/sdk/AchievementsService.h"
#include "platform/store/Prefs.h"

namespace truck {

void SyncAchievements(AchievementsService& service, const std::vector<int>& levelAchievements) {
  for (const AchievementRecord& record : service.achievements())
    if (!service.IsUnlocked(record.id) && Prefs::GetInt(keys::AchievementAvailable(record.id)) != 0)
      service.Unlock(record.id);

  const int levels = ProgressStore::LevelsUnlocked();
  for (const int id : levelAchievements) {
    const AchievementRecord* record = service.Find(id);
    if (!record || !record->counting()) {
      log::Error("achievements: {} is not a counting achievement; levels are not counted for it", id);
      continue;
    }
    // With 14 levels, a target of 10 and progress 7, min(14, 10) - 7 = 3 is added. At progress 10
    // the difference is 0 and nothing is added.
    const int missing = std::min(levels, record->target) - service.Progress(id);
    if (missing > 0) service.AddProgress(id, missing);
  }
}

}  // namespace truck
