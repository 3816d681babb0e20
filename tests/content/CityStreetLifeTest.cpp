// The shipped cities carry their street life: props a truck knocks flying, a worker who waves now and
// then, a cue played once, and toll lanes whose triggers each lift a barrier that answers "open".
#include <gmock/gmock.h>

#include <string>

#include "content/CityScene.h"
#include "platform/animation/Animator.h"
#include "platform/object/Instantiate.h"
#include "platform/object/SceneManager.h"
#include "support/EngineFixture.h"
#include "world/CueZone.h"
#include "world/KnockOverProp.h"
#include "world/RepeatingAnimation.h"
#include "world/TollPlaza.h"

namespace truck::testing {
namespace {

struct StreetLife {
  const char* scene;
  int tollLanes;  // lanes with a barrier of their own
  bool cue;
};

class CityStreetLife : public CitySceneTest, public ::testing::WithParamInterface<StreetLife> {
 public:
  CityStreetLife() : CitySceneTest(GetParam().scene) {}
};

TEST_P(CityStreetLife, KnockOverPropsAWavingWorkerCuesAndTollLanes) {
  const StreetLife& c = GetParam();
  EXPECT_GE(FindObjectsOfType<KnockOverProp>().size(), 4u);
  ASSERT_GE(FindObjectsOfType<RepeatingAnimation>().size(), 1u);
  for (const RepeatingAnimation* waver : FindObjectsOfType<RepeatingAnimation>())
    EXPECT_TRUE(waver->animator) << waver->gameObject().path();
  EXPECT_EQ(!FindObjectsOfType<CueZone>().empty(), c.cue);
  const auto lanes = FindObjectsOfType<TollPlaza>();
  EXPECT_EQ(static_cast<int>(lanes.size()), c.tollLanes);
  for (const TollPlaza* lane : lanes) {
    SCOPED_TRACE(lane->gameObject().path());
    ASSERT_TRUE(lane->barrier);
    EXPECT_FALSE(lane->barrier->GetBool(TollPlaza::kOpen)) << "down until something drives in";
    for (const TollPlaza* other : lanes) {
      if (other != lane) {
        EXPECT_NE(other->barrier.get(), lane->barrier.get()) << "a barrier per lane";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shipped, CityStreetLife,
                         ::testing::Values(StreetLife{"City_1", 4, true}, StreetLife{"City_2", 0, false},
                                           StreetLife{"City_3", 4, true}),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
}  // namespace truck::testing
