// A lifetime destroys its object the given game time after its first frame, three seconds unless
// content says otherwise.
#include "platform/time/Clock.h"
#include "support/EngineFixture.h"
#include "world/Lifetime.h"

namespace truck::testing {
namespace {

class LifetimeTest : public EngineTest {};

TEST_F(LifetimeTest, DestroysItsObjectAfterItsTime) {
  struct Case {
    const char* name;
    float time;  // < 0: the default
    double lives;
  };
  const Case cases[] = {{"default", -1, 3.0}, {"half a second", 0.5f, 0.5}, {"ten seconds", 10, 10.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& spark = Make("Spark");
    auto& lifetime = spark.AddComponent<Lifetime>();
    if (c.time >= 0) lifetime.time = c.time;
    const Ref<GameObject> alive(spark);
    const double born = Time::time();
    Frames(1);  // its first frame
    while (Time::time() - born < c.lives - 0.05) {
      Frames(1);
      ASSERT_TRUE(alive) << "gone after " << Time::time() - born << " s";
    }
    Frames(6);
    EXPECT_FALSE(alive);
  }
}

TEST_F(LifetimeTest, TimeStopsWithTheGame) {
  GameObject& spark = Make("Spark");
  spark.AddComponent<Lifetime>().time = 1;
  const Ref<GameObject> alive(spark);
  Frames(1);
  engine().clock().SetTimeScale(0);
  Frames(120);
  EXPECT_TRUE(alive);
  engine().clock().SetTimeScale(1);
  Frames(70);
  EXPECT_FALSE(alive);
}

}  // namespace
}  // namespace truck::testing
