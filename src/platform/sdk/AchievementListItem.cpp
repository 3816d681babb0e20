/*
 * Copies one achievement from the achievements service into the widgets of a row. Enabling the row
 * runs Refresh, which looks the record up by achievementId, writes the widgets that are set and
 * ends with Refreshed, the hook for derived rows. A state that changes later shows only after
 * another Refresh.
 */
#include "platform/sdk/AchievementListItem.h"

#include "platform/object/GameObject.h"
#include "platform/object/Registry.h"
#include "platform/sdk/AchievementsService.h"
#include "platform/ui/Picture.h"

namespace truck {

// Only stores the id: the widgets keep what they show until the next Refresh or OnEnable.
int AchievementListItem::SetAchievementId(int id) {
  achievementId = id;
  return id;
}

std::string AchievementListItem::StateText(const AchievementsService& service,
                                           const AchievementRecord& record) {
  std::string text = service.IsUnlocked(record.id) ? "unlocked" : "locked";
  if (record.counting())
    text += " " + std::to_string(service.Progress(record.id)) + "/" + std::to_string(record.target);
  return text;
}

void AchievementListItem::OnEnable() {
  Refresh();
}

void AchievementListItem::Refresh() {
  const AchievementsService& service = AchievementsService::Current();
  const AchievementRecord* record = service.Find(achievementId);
  // Leaves before any widget is written, and Refreshed is skipped too.
  if (!record) return;
  const bool isUnlocked = service.IsUnlocked(record->id);
  if (header) header->text = record->title;
  if (description) description->text = record->description;
  if (rewardText) rewardText->text = std::to_string(record->reward);
  if (state) {
    state->text = StateText(service, *record);
    state->color = isUnlocked ? kUnlockedColour : kLockedColour;
  }
  if (icon) {
    const std::string& picture = isUnlocked ? record->unlockedIcon : record->lockedIcon;
    // A record without a picture path clears the icon, so the row does not keep an earlier one.
    icon->picture = picture.empty() ? nullptr : Picture::Load(picture);
  }
  if (progressBar) {
    progressBar->gameObject().SetActive(record->counting());
    // ProgressFraction gives 0 to 1, so the range is the same whatever the target; 3 of 10 sets
    // 0.3.
    progressBar->minValue = 0;
    progressBar->maxValue = 1;
    progressBar->SetValueWithoutNotify(service.ProgressFraction(record->id));
  }
  Refreshed();
}

TRUCK_COMPONENT(AchievementListItem) {
  type.Field("achievementId", &AchievementListItem::achievementId)
      .Field("header", &AchievementListItem::header)
      .Field("description", &AchievementListItem::description)
      .Field("state", &AchievementListItem::state)
      .Field("rewardText", &AchievementListItem::rewardText)
      .Field("icon", &AchievementListItem::icon)
      .Field("progressBar", &AchievementListItem::progressBar)
      .Op("Refresh", &AchievementListItem::Refresh);
}

}  // namespace truck
