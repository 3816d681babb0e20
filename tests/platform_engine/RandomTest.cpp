/*
 * Checks the game's random numbers: equal seeds repeat a sequence, whole-number ranges leave out
 * their top, and a restarted engine begins again from its seed.
 */
#include <set>

#include "platform/engine/Random.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

TEST(RandomTest, TheSameSeedGivesTheSameNumbers) {
  Random a(42), b(42), c(43);
  std::vector<int> first, second, other;
  for (int i = 0; i < 50; ++i) {
    first.push_back(a.Range(0, 1000));
    second.push_back(b.Range(0, 1000));
    other.push_back(c.Range(0, 1000));
  }
  EXPECT_EQ(first, second);
  EXPECT_NE(first, other);
}

TEST(RandomTest, WholeNumberRangesLeaveOutTheirTopAndEmptyRangesGiveTheirBottom) {
  Random r(7);
  std::set<int> seen;
  // With 2000 draws over three values a missing one is practically impossible, so the set proves
  // which numbers can come up.
  for (int i = 0; i < 2000; ++i) seen.insert(r.Range(3, 6));
  EXPECT_EQ(seen, (std::set<int>{3, 4, 5}));
  EXPECT_EQ(r.Range(5, 5), 5);
  EXPECT_EQ(r.Range(9, 2), 9);
  for (int i = 0; i < 2000; ++i) {
    const float f = r.Range(0.83f, 1.0f);
    ASSERT_GE(f, 0.83f);
    ASSERT_LE(f, 1.0f);
  }
}

using EngineRandom = EngineTest;

TEST_F(EngineRandom, TheEngineSeedsTheGamesNumbers) {
  // The wide range makes an accidental match between two runs very unlikely.
  const int firstRun = Random::Current().Range(0, 1 << 30);
  Restart(GameAssets());
  EXPECT_EQ(Random::Current().Range(0, 1 << 30), firstRun) << "each run starts from the seed";
}

}  // namespace
}  // namespace truck::testing
