/*
 * Checks that a label's text follows the coin count of a Data_Container component. SetCoins
 * reaches an enabled label at once, with no frame in between, while a disabled one keeps its old
 * text until it is enabled again.
 */
#include "core/Data_Container.h"
#include "menus/CoinsUpdater.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

class CoinsUpdaterTest : public EngineTest {
 public:
  CoinsUpdater& Label(Text*& text) {
    // Built inactive so its field is set before it is first enabled, as content does.
    GameObject& o = world().CreateGameObject("Coins", nullptr, nullptr, false);
    text = &o.AddComponent<Text>();
    auto& u = o.AddComponent<CoinsUpdater>();
    u.coinsText = Ref<Text>(text);
    o.SetActive(true);
    return u;
  }
};

TEST_F(CoinsUpdaterTest, FollowsEveryBalanceChangeWhileEnabled) {
  auto& data = Make("Data").AddComponent<Data_Container>();
  data.SetCoins(250);
  Text* text = nullptr;
  auto& label = Label(text);
  EXPECT_EQ(text->text, "250");
  data.SetCoins(-50);
  EXPECT_EQ(text->text, "-50") << "updated in the same frame";
  label.SetEnabled(false);
  data.SetCoins(900);
  EXPECT_EQ(text->text, "-50") << "a hidden label does not follow";
  label.SetEnabled(true);
  EXPECT_EQ(text->text, "900") << "and catches up when shown";
}

TEST_F(CoinsUpdaterTest, WithoutTheBalanceOwnerItShowsNothing) {
  Text* text = nullptr;
  Label(text);
  // Empty rather than "0", so a missing container looks different from a balance of zero.
  EXPECT_EQ(text->text, "");
}

}  // namespace
}  // namespace truck::testing
