// A cue zone plays its clip once, for the first part of the player's truck to come in, and hides
// itself; other cars pass it by.
#include "platform/object/ContentLoader.h"
#include "world/CityFixture.h"
#include "world/CueZone.h"

namespace truck::testing {
namespace {

class CueZoneTest : public CityTest {
 public:
  CueZoneTest() {
    GameObject& o = Make("Cue");
    auto& box = o.AddComponent<BoxCollider>();
    box.SetSize({6, 4, 6});
    box.SetIsTrigger(true);
    zone = &o.AddComponent<CueZone>();
    zone->clip = Clip("cue");
    Frames(1);
  }
  CueZone* zone = nullptr;
};

TEST_F(CueZoneTest, PlaysOnceForThePlayersTruckAndHidesItself) {
  GameObject& car = Truck("Traffic", "Traffic");
  MoveTo(car, {0, 0, 0});
  EXPECT_TRUE(zone->gameObject().activeSelf()) << "other cars pass it by";
  EXPECT_EQ(Sounding("cue"), 0);

  GameObject& truck = Truck();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    MoveTo(truck, {0, 0, 0});  // both parts at once
    EXPECT_FALSE(zone->gameObject().activeSelf());
    EXPECT_EQ(Sounding("cue"), 1);
    MoveTo(truck, kAway);
  }
}

TEST_F(CueZoneTest, ContentNamesTheClipByItsAssetPath) {
  Scene& scene = world().CreateScene("Content", false);
  ContentLoader loader(world(), engine().resources());
  ASSERT_TRUE(loader.BuildObjects(scene, Json::parse(R"([{"name": "Cue", "components": [
    {"type": "CueZone", "clip": "audio/horn.wav"}]}])"),
                                  "cue.json"));
  const auto* cue = scene.GetRootGameObjects().front()->GetComponent<CueZone>();
  ASSERT_NE(cue, nullptr);
  ASSERT_TRUE(cue->clip);
  EXPECT_EQ(cue->clip->name(), "horn");
}

}  // namespace
}  // namespace truck::testing
