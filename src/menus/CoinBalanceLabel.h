#pragma once
// A label that always shows the coin balance: refreshed when enabled and on every balance change while
// enabled.
#include "platform/object/Component.h"
#include "platform/ui/Widgets.h"

namespace truck {

class CoinBalanceLabel : public Component {
 public:
  Ref<Text> text;  // may be missing

  void OnEnable() override;
  void OnDisable() override;
  void Refresh();

 private:
  int balanceListener_ = 0;
};

}  // namespace truck
