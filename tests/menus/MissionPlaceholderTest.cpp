/*
 * Loads the GamePlay scene with a level in the store, checks the level text, then follows the Home
 * button through the loading panel until MainMenu is the one scene left.
 */
#include "menus/MissionPlaceholder.h"
#include "platform/store/Prefs.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

using MissionPlaceholderTest = EngineTest;

TEST_F(MissionPlaceholderTest, NamesTheStoredLevelAndLeadsHome) {
  Prefs::SetInt("CurrentLevel", 4);
  ASSERT_TRUE(engine().scenes().LoadSceneNow("GamePlay"));
  Frames(1);
  // The stored level counts from zero, so 4 shows as 5.
  EXPECT_EQ(FindGameObject("Canvas/Level")->GetComponent<Text>()->text, "LEVEL 5");
  ASSERT_TRUE(Ui::Click("Canvas/Home"));
  EXPECT_NE(FindGameObject("Canvas/Loading"), nullptr);
  Frames(320);
  EXPECT_EQ(engine().scenes().loadedSceneNames(), std::vector<std::string>{"MainMenu"});
}

}  // namespace
}  // namespace truck::testing
