/*
 * Passes progress from scene events to the achievements service; the title form first looks up the
 * record and then uses its id.
 */
#include "retention/AchievementProgress.h"

#include "platform/log/Log.h"
#include "platform/object/Registry.h"
#include "platform/sdk/AchievementsService.h"

namespace truck {

// Overwrites the shared step field: with step at 5, one call here makes the next
// AddProgressByTitle add 1 instead of 5.
void AchievementProgress::AddProgress(int id) {
  step = 1;
  AddProgressBy(id, step);
}

void AchievementProgress::AddProgressBy(int id, int count) {
  AchievementsService::Current().AddProgress(id, count);
}

void AchievementProgress::AddProgressByTitle(const std::string& title) {
  AchievementsService& service = AchievementsService::Current();
  const AchievementRecord* record = service.FindByTitle(title);
  if (!record) {
    log::Error("{}: no achievement titled '{}'", gameObject().path(), title);
    return;
  }
  service.AddProgress(record->id, step);
}

TRUCK_COMPONENT(AchievementProgress) {
  type.Field("step", &AchievementProgress::step)
      .Op("AddProgress", &AchievementProgress::AddProgress)
      .Op("AddProgressByTitle", &AchievementProgress::AddProgressByTitle);
}

}  // namespace truck
