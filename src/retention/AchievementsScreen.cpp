/*
 * Opens and closes the achievements screen by switching its object on and off. Enabling it syncs
 * the service first and fills the grid second, so the rows are built from up-to-date records.
 */
#include "retention/AchievementsScreen.h"

#include "core/Shown.h"
#include "platform/log/Log.h"
#include "platform/object/Registry.h"
#include "platform/sdk/AchievementList.h"
#include "platform/sdk/AchievementsService.h"
#include "retention/AchievementSync.h"

namespace truck {

void AchievementsScreen::OnEnable() {
  // Comes before the check below, so achievements are synced even when the list or the grid is
  // missing.
  SyncAchievements(AchievementsService::Current(), levelAchievements);
  AchievementList* list = GetComponent<AchievementList>();
  if (!list || !grid) {
    log::Error("{}: the achievements screen needs an AchievementList and a grid", gameObject().path());
    return;
  }
  list->Fill(*grid);
}

void AchievementsScreen::Open() {
  gameObject().SetActive(true);
  PlayClickSound();
}

void AchievementsScreen::Close() {
  gameObject().SetActive(false);
  PlayClickSound();
}

TRUCK_COMPONENT(AchievementsScreen) {
  type.Field("grid", &AchievementsScreen::grid)
      .Field("levelAchievements", &AchievementsScreen::levelAchievements)
      .Op("Open", &AchievementsScreen::Open)
      .Op("Close", &AchievementsScreen::Close);
}

}  // namespace truck
