/*
 * Lets the player claim an achievement's reward and sets the row's button and mark to match. The
 * row keeps no unlocked or claimed state of its own: both are read from the achievements service
 * by achievementId at each use. Claim checks the record, then the lock, then the claimed flag,
 * before any coins are paid.
 */
#include "retention/AchievementRow.h"

#include "core/CoinWallet.h"
#include "core/Shown.h"
#include "platform/log/Log.h"
#include "platform/object/Registry.h"
#include "platform/sdk/AchievementsService.h"

namespace truck {
namespace {

AchievementsService& Achievements() {
  return AchievementsService::Current();
}

}  // namespace

void AchievementRow::Start() {
  if (fadeOnStart) Fade();
  if (claimButton)
    claimButton->clicked.Add([row = Ref<AchievementRow>(this)] {
      // The handler holds a Ref and tests it, so a click that finds the row gone does nothing.
      if (row) row->Claim();
    });
}

void AchievementRow::Claim() {
  const AchievementRecord* record = Achievements().Find(achievementId);
  if (!record) {
    log::Error("{}: no achievement {} to claim", gameObject().path(), achievementId);
    return;
  }
  if (!unlocked()) {
    log::Error("{}: achievement {} is still locked; nothing to claim", gameObject().path(), achievementId);
    return;
  }
  // A repeated claim skips the payment but still reaches Refresh.
  if (!claimed()) {
    // Stored before paying, so the reward is never paid twice.
    SetClaimed(true);
    CoinWallet::Add(record->reward);
    log::Info("achievements: {} claimed, {} coins paid", achievementId, record->reward);
  }
  Refresh();
}

void AchievementRow::Fade() {
  if (fadeTrigger.empty()) return;
  // Looked up on each call, so the field is replaced even by null when the object has no Animator.
  animator = Ref<Animator>(GetComponent<Animator>());
  if (animator) animator->SetTrigger(fadeTrigger);
}

bool AchievementRow::unlocked() const {
  return Achievements().IsUnlocked(achievementId);
}

void AchievementRow::SetUnlocked(bool value) {
  Achievements().SetUnlocked(achievementId, value);
}

bool AchievementRow::claimed() const {
  return Achievements().IsClaimed(achievementId);
}

void AchievementRow::SetClaimed(bool value) {
  Achievements().SetClaimed(achievementId, value);
}

void AchievementRow::Refreshed() {
  const bool isClaimed = claimed();
  // Unlocked and unclaimed shows the button alone, claimed shows the mark alone, locked and
  // unclaimed shows neither.
  if (claimButton) claimButton->gameObject().SetActive(unlocked() && !isClaimed);
  SetShown(claimedMark, isClaimed);
}

TRUCK_COMPONENT(AchievementRow) {
  type.Base<AchievementListItem>()
      .Field("fadeTrigger", &AchievementRow::fadeTrigger)
      .Field("fadeOnStart", &AchievementRow::fadeOnStart)
      .Field("claimButton", &AchievementRow::claimButton)
      .Field("claimedMark", &AchievementRow::claimedMark)
      .Op("Claim", &AchievementRow::Claim)
      .Op("Fade", &AchievementRow::Fade);
}

}  // namespace truck
