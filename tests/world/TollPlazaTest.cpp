// A toll plaza opens its barrier for whatever drives in and keeps it up while any collider is inside;
// the player's truck (known by its root's tag) pays once in the plaza's life, never more than the
// balance holds. A plaza hidden and shown again counts afresh.
#include "core/CoinWallet.h"
#include "world/CityEvents.h"
#include "world/CityFixture.h"
#include "world/TollPlaza.h"

namespace truck::testing {
namespace {

constexpr const char* kBarrierController = R"({"defaultState": "Down",
  "states": [{"name": "Down", "loop": true}, {"name": "Up", "loop": true}],
  "transitions": [
    {"from": "Down", "to": "Up", "conditions": [{"parameter": "open", "mode": "true"}]},
    {"from": "Up", "to": "Down", "conditions": [{"parameter": "open", "mode": "false"}]}]})";

class TollPlazaTest : public CityTest {
 public:
  // A plaza whose 4 m trigger box and barrier animator sit on one object.
  TollPlaza& Plaza(const glm::vec3& at) {
    GameObject& o = Make("Plaza");
    o.transform().SetPosition(at);
    auto& box = o.AddComponent<BoxCollider>();
    box.SetSize({4, 4, 4});
    box.SetIsTrigger(true);
    AnimatorOn(o, kBarrierController);
    auto& plaza = o.AddComponent<TollPlaza>();
    Frames(1);
    return plaza;
  }
  static bool Open(const TollPlaza& plaza) {
    EXPECT_EQ(plaza.barrier->currentStateName(), plaza.barrier->GetBool("open") ? "Up" : "Down");
    return plaza.barrier->GetBool("open");
  }

  EventCount charged{CityEvents::TollCharged()};
};

TEST_F(TollPlazaTest, ChargesOnceHoweverOftenTheTruckComesThroughAndOpensForAllOfIt) {
  CoinWallet::SetBalance(200);
  TollPlaza& plaza = Plaza({0, 0, 0});
  EXPECT_FALSE(Open(plaza));
  GameObject& truck = Truck();
  for (int passage = 0; passage < 2; ++passage) {
    SCOPED_TRACE(passage);
    MoveTo(truck, {0, 0, 0});
    EXPECT_EQ(plaza.inside(), 2) << "each collider counts";
    EXPECT_TRUE(Open(plaza));
    EXPECT_TRUE(plaza.charged());
    MoveTo(truck, {0, 0, -3});  // the chassis out, the cab still in
    EXPECT_EQ(plaza.inside(), 1);
    EXPECT_TRUE(Open(plaza));
    MoveTo(truck, kAway);
    EXPECT_EQ(plaza.inside(), 0);
    EXPECT_FALSE(Open(plaza));
    EXPECT_EQ(CoinWallet::Balance(), 150);
    EXPECT_EQ(Sounding("cash"), 1);
    EXPECT_EQ(charged.count(), 1);
  }
}

TEST_F(TollPlazaTest, StaysOpenWhileASecondObjectIsInsideAndChargesOnlyThePlayer) {
  CoinWallet::SetBalance(200);
  TollPlaza& plaza = Plaza({0, 0, 0});
  GameObject& car = Truck("Traffic", "Traffic");
  GameObject& truck = Truck();
  MoveTo(car, {0, 0, 0});
  EXPECT_TRUE(Open(plaza)) << "the barrier lifts for anyone";
  EXPECT_FALSE(plaza.charged());
  MoveTo(truck, {0, 0, 0.5f});
  EXPECT_EQ(plaza.inside(), 4);
  EXPECT_EQ(CoinWallet::Balance(), 150);
  MoveTo(truck, kAway);
  EXPECT_TRUE(Open(plaza)) << "the car is still under it";
  MoveTo(car, kAway);
  EXPECT_FALSE(Open(plaza));
  EXPECT_EQ(charged.count(), 1);
}

TEST_F(TollPlazaTest, TheTruckIsKnownByItsRootsTag) {
  struct Case {
    const char* root;
    const char* parts;
    bool charged;
  };
  const Case cases[] = {{"Player", "Untagged", true}, {"Traffic", "Player", false}};
  CoinWallet::SetBalance(200);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.root) + " with parts " + c.parts);
    TollPlaza& plaza = Plaza({0, 0, 0});
    GameObject& driver = Truck(c.root, c.parts);
    MoveTo(driver, {0, 0, 0});
    EXPECT_TRUE(Open(plaza));
    EXPECT_EQ(plaza.charged(), c.charged);
    Destroy(&plaza.gameObject());
    Destroy(&driver);
    Frames(1);
  }
  EXPECT_EQ(CoinWallet::Balance(), 150);
}

TEST_F(TollPlazaTest, AHiddenPlazaCountsAfreshWhenShown) {
  TollPlaza& plaza = Plaza({0, 0, 0});
  GameObject& truck = Truck();
  MoveTo(truck, {0, 0, 0});
  plaza.gameObject().SetActive(false);
  MoveTo(truck, kAway);  // it does not see the truck go
  plaza.gameObject().SetActive(true);
  Frames(1);
  EXPECT_EQ(plaza.inside(), 0);
  EXPECT_FALSE(Open(plaza));
  MoveTo(truck, {0, 0, 0});
  EXPECT_TRUE(Open(plaza));
  MoveTo(truck, kAway);
  EXPECT_FALSE(Open(plaza)) << "the barrier comes down after the truck";
}

TEST_F(TollPlazaTest, NeverTakesTheBalanceBelowZero) {
  struct Case {
    int balance, after;
  };
  // With fewer coins than the toll the plaza takes what there is; a debt it leaves as it is.
  const Case cases[] = {{200, 150}, {50, 0}, {30, 0}, {0, 0}, {-10, -10}};
  GameObject& truck = Truck();
  int raised = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.balance);
    CoinWallet::SetBalance(c.balance);
    TollPlaza& plaza = Plaza({0, 0, 0});
    MoveTo(truck, {0, 0, 0});
    EXPECT_TRUE(Open(plaza)) << "it opens all the same";
    EXPECT_EQ(CoinWallet::Balance(), c.after);
    EXPECT_EQ(charged.count(), ++raised);
    MoveTo(truck, kAway);
    Destroy(&plaza.gameObject());
    Frames(1);
  }
}

}  // namespace
}  // namespace truck::testing
