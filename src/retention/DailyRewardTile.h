#pragma once
// One day's tile of the daily-reward panel: what the day pays, the tick shown once it is claimed and the
// highlight shown while it is the next day to claim.
#include "platform/object/GameObject.h"
#include "platform/object/Registry.h"
#include "platform/ui/Widgets.h"

namespace truck {

struct DailyRewardTile {
  Ref<Text> amountText;  // "5000", or "TRUCK"
  Ref<Text> unitText;    // "COINS", or the truck's name
  Ref<GameObject> claimedMark;
  Ref<GameObject> nextHighlight;

  static void Reflect(RecordBuilder<DailyRewardTile>& r) {
    r.Field("amountText", &DailyRewardTile::amountText)
        .Field("unitText", &DailyRewardTile::unitText)
        .Field("claimedMark", &DailyRewardTile::claimedMark)
        .Field("nextHighlight", &DailyRewardTile::nextHighlight);
  }
};

}  // namespace truck
