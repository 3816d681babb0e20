/*
 * Opens and closes an object carrying the switch and checks that the panel takes the controller's
 * flag at each opening.
 */
#include <gmock/gmock.h>

#include "ads/AdsFixture.h"
#include "ads/PromotionPanelSwitch.h"

namespace truck::testing {
namespace {

class PromotionPanelSwitchTest : public AdsTest {};

TEST_F(PromotionPanelSwitchTest, ThePanelFollowsTheRemoteSwitchEachTimeItsScreenOpens) {
  MakeAds(SwitchDocument({SwitchEntry()}));
  GameObject& panel = Make("PromotionPanel");
  GameObject& hud = Make("Hud");
  hud.SetActive(false);
  hud.AddComponent<PromotionPanelSwitch>().promotionPanel = panel;

  for (const bool allowed : {false, true, false}) {
    // The panel starts opposite to the flag, so a match after the opening can't be left over from
    // before.
    panel.SetActive(!allowed);
    controller->showPromotionPanels = allowed;
    hud.SetActive(true);
    EXPECT_EQ(panel.activeSelf(), allowed);
    hud.SetActive(false);
  }
}

}  // namespace
}  // namespace truck::testing
