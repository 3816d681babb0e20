/*
 * Checks how a label's text follows the static wallet balance. With a wallet component in the
 * world the text changes within SetBalance, as no frame is run before the check. Without one the
 * label picks up the stored balance when it is enabled and keeps that text until it is enabled
 * again.
 */
#include "core/CoinWallet.h"
#include "menus/CoinBalanceLabel.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

class CoinBalanceLabelTest : public EngineTest {
 public:
  CoinBalanceLabel& Label(Text*& text) {
    // Built inactive so its field is set before it is first enabled, as content does.
    GameObject& o = world().CreateGameObject("Coins", nullptr, nullptr, false);
    text = &o.AddComponent<Text>();
    auto& u = o.AddComponent<CoinBalanceLabel>();
    u.text = Ref<Text>(text);
    o.SetActive(true);
    return u;
  }
};

TEST_F(CoinBalanceLabelTest, FollowsEveryBalanceChangeWhileEnabled) {
  Make("Data").AddComponent<CoinWallet>();
  CoinWallet::SetBalance(250);
  Text* text = nullptr;
  auto& label = Label(text);
  EXPECT_EQ(text->text, "250");
  CoinWallet::SetBalance(-50);
  EXPECT_EQ(text->text, "-50") << "updated in the same frame";
  label.SetEnabled(false);
  CoinWallet::SetBalance(900);
  EXPECT_EQ(text->text, "-50") << "a hidden label does not follow";
  label.SetEnabled(true);
  EXPECT_EQ(text->text, "900") << "and catches up when shown";
}

TEST_F(CoinBalanceLabelTest, WithoutTheWalletItShowsTheStoredBalanceOnceShown) {
  // No CoinWallet component exists here, yet the static call keeps the 70 for the label to read on
  // its first enabling.
  CoinWallet::SetBalance(70);
  Text* text = nullptr;
  auto& label = Label(text);
  EXPECT_EQ(text->text, "70");
  CoinWallet::SetBalance(80);
  EXPECT_EQ(text->text, "70") << "with no wallet there is no change to follow";
  label.SetEnabled(false);
  label.SetEnabled(true);
  EXPECT_EQ(text->text, "80");
}

}  // namespace
}  // namespace truck::testing
