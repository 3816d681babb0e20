// A police officer stands while the truck is near and walks on when all of it has gone, also when he
// was hidden meanwhile; run over, he falls, the whistle sounds and the city hears of it once, and he
// never walks again: not when the truck leaves or comes back, not after he was hidden and shown. Other
// cars neither stop nor hurt him.
#include "world/CityEvents.h"
#include "world/CityFixture.h"
#include "world/PoliceOfficer.h"

namespace truck::testing {
namespace {

constexpr const char* kOfficerController = R"({"defaultState": "Walk",
  "states": [{"name": "Walk", "loop": true}, {"name": "Idle", "loop": true}, {"name": "Dead"}],
  "transitions": [
    {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "idle", "mode": "true"}]},
    {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "idle", "mode": "false"}]},
    {"from": "*", "to": "Dead", "conditions": [{"parameter": "isDead", "mode": "trigger"}]}]})";

class PoliceOfficerTest : public CityTest {
 public:
  // An officer walking from the origin along +z at 1 m/s: a trigger of 6 m around him for "near", a
  // solid body for the hit.
  PoliceOfficerTest() {
    GameObject& o = Make("Officer");
    auto& mover = o.AddComponent<PathMover>();
    mover.points = {{0, 0, 1000}};
    auto& near = o.AddComponent<SphereCollider>();
    near.SetRadius(6);
    near.SetCenter({0, 1, 0});
    near.SetIsTrigger(true);
    auto& body = o.AddComponent<CapsuleCollider>();
    body.SetRadius(0.4f);
    body.SetHeight(1.8f);
    body.SetCenter({0, 0.9f, 0});
    animator = &AnimatorOn(o, kOfficerController);
    officer = &o.AddComponent<PoliceOfficer>();
    Frames(1);
  }
  float Walked() const { return officer->transform().position().z; }
  // The truck's root this far ahead of the officer.
  void TruckAhead(GameObject& truck, float metres) {
    MoveTo(truck, officer->transform().position() + glm::vec3(0, 0, metres));
  }
  void ExpectWalking(bool walking) {
    const float before = Walked();
    Seconds(1);
    EXPECT_EQ(officer->mover->isMoving(), walking);
    EXPECT_NEAR(Walked() - before, walking ? 1.0f : 0.0f, 0.05f);
    EXPECT_EQ(animator->currentStateName(), walking ? "Walk" : "Idle");
  }

  Animator* animator = nullptr;
  PoliceOfficer* officer = nullptr;
  EventCount runOver{CityEvents::OfficerRunOver()};
};

TEST_F(PoliceOfficerTest, StandsWhileAnyPartOfTheTruckIsNearAndWalksOnWhenItHasGone) {
  EXPECT_EQ(officer->animator.get(), animator) << "found on his object";
  ExpectWalking(true);
  GameObject& truck = Truck();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    TruckAhead(truck, 4);
    EXPECT_TRUE(animator->GetBool("idle"));
    ExpectWalking(false);
    TruckAhead(truck, 7.5f);  // the chassis still within 6 m, the cab beyond
    ExpectWalking(false);
    MoveTo(truck, kAway);
    EXPECT_FALSE(animator->GetBool("idle"));
    ExpectWalking(true);
  }
  EXPECT_FALSE(officer->dead());
  EXPECT_EQ(runOver.count(), 0);
}

TEST_F(PoliceOfficerTest, RunOverHeFallsOnceAndNeverWalksAgain) {
  GameObject& truck = Truck();
  TruckAhead(truck, 1);  // the chassis on his body
  ASSERT_TRUE(officer->dead());
  EXPECT_EQ(animator->currentStateName(), "Dead");
  EXPECT_EQ(runOver.count(), 1);
  EXPECT_EQ(Sounding("whistle"), 1);
  const float lies = Walked();

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    MoveTo(truck, kAway);
    Seconds(1);
    TruckAhead(truck, 1);
    Seconds(1);
  }
  officer->gameObject().SetActive(false);
  Frames(2);
  officer->gameObject().SetActive(true);
  MoveTo(truck, kAway);
  Seconds(1);
  EXPECT_FLOAT_EQ(Walked(), lies);
  EXPECT_FALSE(officer->mover->isMoving());
  EXPECT_EQ(animator->currentStateName(), "Dead") << "shown again, he lies as he fell";
  EXPECT_EQ(runOver.count(), 1);
  EXPECT_EQ(Sounding("whistle"), 1);
}

TEST_F(PoliceOfficerTest, HiddenWhileTheTruckIsNearHeWalksOnWhenShownAndStillStandsForItLater) {
  GameObject& truck = Truck();
  TruckAhead(truck, 4);
  ExpectWalking(false);
  officer->gameObject().SetActive(false);
  MoveTo(truck, kAway);  // he does not see it go
  officer->gameObject().SetActive(true);
  ExpectWalking(true);
  TruckAhead(truck, 4);
  ExpectWalking(false);
  MoveTo(truck, kAway);
  ExpectWalking(true);
}

TEST_F(PoliceOfficerTest, OtherCarsNeitherStopNorHurtHim) {
  GameObject& car = Truck("Traffic", "Traffic");
  TruckAhead(car, 1);
  EXPECT_FALSE(officer->dead());
  EXPECT_FALSE(animator->GetBool("idle"));
  MoveTo(car, kAway);
  ExpectWalking(true);
  EXPECT_EQ(runOver.count(), 0);
}

}  // namespace
}  // namespace truck::testing
