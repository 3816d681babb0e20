#pragma once
// The statistics panel: sums up the stored progress each time it is opened.
#include "platform/object/Component.h"
#include "platform/ui/Widgets.h"

namespace truck {

class StatisticsPanel : public Component {
 public:
  // Owned trucks are counted over indices 0 to 9, plus truck 0, which is owned without a key.
  static constexpr int kCountedTrucks = 10;

  Ref<GameObject> panel;
  Ref<Text> trucksOwnedText;
  Ref<Text> levelsCompletedText;
  Ref<Text> totalMoneyEarnedText;
  Ref<Text> distanceTravelledText;
  Ref<Text> companyWorthText;

  void Open();
  void Close();
};

}  // namespace truck
