// A signal head shows its node's signal, red for Stop and green for Go, never the yellow lamp; every
// lamp is dark while the player is more than 200 away, and lit again when the player comes back.
#include <gmock/gmock.h>

#include "world/TrafficFixture.h"
#include "world/TrafficLight.h"

namespace truck::testing {
namespace {

class TrafficLightTest : public TrafficTest {
 public:
  TrafficLightTest() {
    node = &Node(Road("Road", {{0, 0, 0}, {0, 0, 20}}), 1);
    GameObject& head = Make("Signal");
    for (const char* lamp : {"Red", "Yellow", "Green"}) CreateGameObject(lamp, &head.transform());
    light = &head.AddComponent<TrafficLight>();
    light->node = node;
    light->red = world().Find("Signal/Red");
    light->yellow = world().Find("Signal/Yellow");
    light->green = world().Find("Signal/Green");
  }
  std::vector<bool> Lit() const {
    return {light->red->activeSelf(), light->yellow->activeSelf(), light->green->activeSelf()};
  }
  RoadNode* node;
  TrafficLight* light;
};

TEST_F(TrafficLightTest, ShowsTheSignalAndDarkensBeyond200) {
  GameObject& truck = Make("Truck");
  const struct {
    const char* what;
    bool playerKnown;
    float distance;
    Signal signal;
    std::vector<bool> lit;  // red, yellow, green
  } cases[] = {
      {"stop, near", true, 150, Signal::Stop, {true, false, false}},
      {"go, near", true, 199, Signal::Go, {false, false, true}},
      {"stop, far", true, 201, Signal::Stop, {false, false, false}},
      {"go, far", true, 500, Signal::Go, {false, false, false}},
      {"go, player not known yet", false, 500, Signal::Go, {false, false, true}},
  };
  TrafficController& traffic = Controller(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    traffic.SetPlayer(c.playerKnown ? &truck.transform() : nullptr);
    truck.transform().SetPosition({c.distance, 0, 0});
    node->signal = c.signal;
    Frames(1);
    EXPECT_EQ(Lit(), c.lit);
  }
}

}  // namespace
}  // namespace truck::testing
