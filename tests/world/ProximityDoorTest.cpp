// A proximity door opens with its cue when a part of the player's truck comes into its trigger and
// shuts when the first part leaves; other cars leave it shut, and a door hidden and shown is shut.
#include "world/CityFixture.h"
#include "world/ProximityDoor.h"

namespace truck::testing {
namespace {

class ProximityDoorTest : public CityTest {
 public:
  ProximityDoorTest() {
    GameObject& o = Make("Door");
    auto& box = o.AddComponent<BoxCollider>();
    box.SetSize({4, 4, 4});
    box.SetIsTrigger(true);
    animator = &AnimatorOn(o, R"({"states": [{"name": "Shut", "loop": true}, {"name": "Open", "loop": true}],
      "transitions": [
        {"from": "Shut", "to": "Open", "conditions": [{"parameter": "open", "mode": "true"}]},
        {"from": "Open", "to": "Shut", "conditions": [{"parameter": "open", "mode": "false"}]}]})");
    door = &o.AddComponent<ProximityDoor>();
    Frames(1);
  }
  void Expect(bool open, int cues) {
    EXPECT_EQ(door->open(), open);
    EXPECT_EQ(animator->GetBool("open"), open);
    EXPECT_EQ(animator->currentStateName(), open ? "Open" : "Shut");
    EXPECT_EQ(Sounding("door"), cues);
  }

  Animator* animator = nullptr;
  ProximityDoor* door = nullptr;
};

TEST_F(ProximityDoorTest, OpensWithItsCueAndShutsWhenTheFirstPartLeaves) {
  EXPECT_EQ(door->door.get(), animator) << "found on its object";
  GameObject& truck = Truck();
  struct Step {
    const char* what;
    glm::vec3 at;
    bool open;
    int cues;
  };
  const Step steps[] = {
      {"both parts come in: the cue once", {0, 0, 0}, true, 1},
      {"the chassis leaves, the cab stays", {0, 0, -3}, false, 1},
      {"the chassis is back", {0, 0, 0}, true, 2},
      {"the whole truck leaves", kAway, false, 2},
      {"and comes back", {0, 0, 0}, true, 3},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    MoveTo(truck, s.at);
    Expect(s.open, s.cues);
  }
}

TEST_F(ProximityDoorTest, AHiddenDoorIsShutWhenShown) {
  GameObject& truck = Truck();
  MoveTo(truck, {0, 0, 0});
  door->gameObject().SetActive(false);
  MoveTo(truck, kAway);  // it does not see the truck go
  door->gameObject().SetActive(true);
  Frames(1);
  Expect(false, 1);
}

TEST_F(ProximityDoorTest, OtherCarsLeaveItShut) {
  GameObject& car = Truck("Traffic", "Traffic");
  MoveTo(car, {0, 0, 0});
  Expect(false, 0);
}

}  // namespace
}  // namespace truck::testing
