// The coin shop as the store canvas holds it: the shop panel prefab, opened by a shop button of another
// canvas.
#include <gmock/gmock.h>

#include "core/CoinWallet.h"
#include "menus/CoinShop.h"
#include "platform/ui/UiSystem.h"
#include "retention/HouseAdStage.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

// Nothing in this scene names the shop, so it can also be built alone, as the test without a shop
// does. The 64 by 64 rectangle with an Image gives the pointer an area to hit.
const Json kMenu = Json::parse(R"([
  {"name": "Wallet", "components": [{"type": "CoinWallet"}]},
  {"name": "Menu", "components": [{"type": "Canvas"}], "children": [
    {"name": "ShopButton", "components": [
       {"type": "UiRect", "sizeDelta": [64, 64]}, {"type": "Image"}, {"type": "Button"},
       {"type": "OpenCoinShopButton"}]}]}
])");

// Sort order 10 puts this canvas in front of the menu canvas, which sets none, so the open shop
// can cover the button.
const Json kStore = Json::parse(R"([
  {"name": "StoreCanvas", "components": [{"type": "Canvas", "sortOrder": 10}], "children": [
    {"name": "CoinShopPanel", "prefab": "Menu/CoinShopPanel"}]}
])");

class CoinShopTest : public EngineTest {
 public:
  GameObject* Find(const std::string& path) { return world().Find("StoreCanvas/CoinShopPanel/" + path); }
  bool PanelShown() { return Find("Panel") != nullptr; }
  // Dereferences the lookup unchecked, so call it only while the shop is open: a closed panel is
  // not found and gives null.
  std::string BalanceShown() { return Find("Panel/Box/Balance/Value")->GetComponent<Text>()->text; }
};

TEST_F(CoinShopTest, ShowsTheBalanceOfTheMomentItOpened) {
  BuildScene("Menu", kMenu);
  BuildScene("Store", kStore);
  CoinWallet::SetBalance(1200);
  EXPECT_FALSE(PanelShown()) << "the shop starts closed";

  ASSERT_TRUE(Ui::Click("Menu/ShopButton"));
  ASSERT_TRUE(PanelShown());
  EXPECT_EQ(BalanceShown(), "1200");
  CoinWallet::SetBalance(5000);
  Frames(2);
  EXPECT_EQ(BalanceShown(), "1200") << "it does not follow the balance while open";

  ASSERT_TRUE(Ui::Click("StoreCanvas/CoinShopPanel/Panel/Box/Close"));
  EXPECT_FALSE(PanelShown());
  ASSERT_TRUE(Ui::Click("Menu/ShopButton"));
  EXPECT_EQ(BalanceShown(), "5000");
}

TEST_F(CoinShopTest, TakesThePointerOnlyWhileOpen) {
  BuildScene("Menu", kMenu);
  BuildScene("Store", kStore);
  UiSystem& ui = Ui::System();
  Selectable* shopButton = world().Find("Menu/ShopButton")->GetComponent<Selectable>();
  // The point is taken once and tested before and after Open, so the shop is the only thing that
  // changes between the two checks.
  const glm::vec2 centre = shopButton->rect().center();
  EXPECT_EQ(ui.HandlerAt(centre), shopButton) << "the closed shop lets the pointer through";
  CoinShop::instance->Open();
  EXPECT_NE(ui.HandlerAt(centre), shopButton) << "the open shop covers what is behind it";
}

TEST_F(CoinShopTest, AShopButtonWithoutAShopDoesNothing) {
  BuildScene("Menu", kMenu);
  LogCapture log;
  EXPECT_TRUE(Ui::Click("Menu/ShopButton"));
  Frames(1);
  EXPECT_THAT(log.Errors(), ::testing::IsEmpty());
}

TEST_F(CoinShopTest, FreeCoinsPaysAThousandCoinsForAVideoWatchedToTheEnd) {
  InstallHouseAds(*this);
  BuildScene("Launch", AdObjects());
  BuildScene("Menu", kMenu);
  BuildScene("Store", kStore);
  // The rewarded video has to be ready before FreeCoins is clicked, so frames are run until it is.
  ASSERT_TRUE(RunFramesUntil(*this, RewardedVideoReady));
  CoinWallet::SetBalance(40);
  ASSERT_TRUE(Ui::Click("Menu/ShopButton"));
  ASSERT_TRUE(Ui::Click("StoreCanvas/CoinShopPanel/Panel/Box/FreeCoins"));
  // The click only notes which reward is pending. The coins come after the video has been watched
  // and closed.
  EXPECT_EQ(CoinShop::instance->currentReward, CoinShop::kFreeCoins);
  ASSERT_TRUE(RunFramesUntil(*this, AdOnScreen));
  WatchToTheEndAndClose(*this);
  // The payment may take some frames, so wait for any change from 40 and then check the exact sum:
  // 40 + 1000 = 1040.
  ASSERT_TRUE(RunFramesUntil(*this, [] { return CoinWallet::Balance() != 40; }));
  EXPECT_EQ(CoinWallet::Balance(), 1040);
  EXPECT_EQ(BalanceShown(), "40") << "the open shop still shows the balance it opened with";
}

}  // namespace
}  // namespace truck::testing
