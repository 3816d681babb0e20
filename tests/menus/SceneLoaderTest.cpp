/*
 * Runs a loading screen frame by frame and checks that its bar and percentage fill over a minimum
 * time before the next scene comes in. The fixture writes two small scenes to a temporary folder,
 * loads the first and keeps a pointer to its hidden panel. Showing the panel starts the load,
 * after which the tests compare the bar, the text and the loaded scenes. Flags on the loader must
 * be set before the panel is shown.
 */
#include <gmock/gmock.h>

#include "core/SceneLoader.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

// A scene with a loading panel (bar and text) whose loader targets "Target", and the target scene.
constexpr const char* kFrom = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Loading", "active": false, "components": [
      {"type": "SceneLoader", "sceneName": "Target", "executeInStart": true, "waitTimeToLoad": 5,
       "loadingBar": "Canvas/Loading/Bar", "percentText": "Canvas/Loading/Value"}],
     "children": [
      {"name": "Bar", "components": [{"type": "Image", "fillMethod": 1, "fillAmount": 0}]},
      {"name": "Value", "components": [{"type": "Text"}]}]}]}]})";
constexpr const char* kTarget = R"({"objects": [{"name": "TargetRoot"}]})";

// A base of its own, listed before EngineTest, because bases are built in order: the files must be
// on disk before EngineTest receives the folder.
struct LoaderDir {
  LoaderDir() {
    dir.Write("scenes/From.json", kFrom);
    dir.Write("scenes/Target.json", kTarget);
  }
  TempDir dir;
};

class SceneLoaderTest : public LoaderDir, public EngineTest {
 public:
  SceneLoaderTest() : EngineTest(dir.path()) {
    EXPECT_TRUE(engine().scenes().LoadSceneNow("From"));
    // The panel starts inactive, so it is reached through its parent's transform; the pointer
    // stays null if it is not there.
    panel = FindGameObject("Canvas")->transform().Find("Loading")
                ? &FindGameObject("Canvas")->transform().Find("Loading")->gameObject()
                : nullptr;
  }
  SceneLoader& loader() { return *panel->GetComponent<SceneLoader>(); }
  Image& bar() { return *panel->transform().Find("Bar")->gameObject().GetComponent<Image>(); }
  Text& value() { return *panel->transform().Find("Value")->gameObject().GetComponent<Text>(); }
  bool targetLoaded() { return engine().scenes().GetSceneByName("Target") != nullptr; }
  // Belongs to the From scene, so it must not be used once Target has replaced that scene.
  GameObject* panel = nullptr;
};

TEST_F(SceneLoaderTest, AFastLoadStillShowsTheScreenForTheMinimumTimeWithALinearBar) {
  ASSERT_NE(panel, nullptr);
  panel->SetActive(true);
  Frames(151);  // 2.5 s after the first frame
  EXPECT_NEAR(bar().fillAmount, 0.5f, 0.01f);
  EXPECT_EQ(value().text, "LOADING...     50%");
  Frames(147);  // just short of 5 s
  EXPECT_FALSE(targetLoaded());
  // 298 frames have run so far; ten more go past the 300 that five seconds take.
  Frames(10);
  EXPECT_TRUE(targetLoaded());
  EXPECT_EQ(engine().scenes().loadedSceneNames(), std::vector<std::string>{"Target"}) << "replaced";
}

TEST_F(SceneLoaderTest, TheLastPercentageIsTheOneAtOrBelowTheMinimumAndTheBarEndsFull) {
  // Held back after the minimum time, the screen shows what it ended on.
  loader().autoLoadNextSceneOnComplete = false;
  panel->SetActive(true);
  Frames(400);
  // The text stops at 99% although the bar is full. 400 frames are well past the minimum of 300.
  EXPECT_EQ(value().text, "LOADING...     99%");
  EXPECT_FLOAT_EQ(bar().fillAmount, 1.0f);
  EXPECT_FLOAT_EQ(loader().shownSeconds, 5.0f) << "the clock stops at the minimum";
}

TEST_F(SceneLoaderTest, AtTimeScaleZeroNothingMovesAndNothingLoads) {
  panel->SetActive(true);
  Frames(30);
  const float at = bar().fillAmount;
  const std::string text = value().text;
  // Thirty frames have already moved the bar, so a frozen value differs from one that never
  // started. The 1000 frames below would be more than three times the minimum if time ran.
  Time::SetTimeScale(0);
  Frames(1000);
  EXPECT_FLOAT_EQ(bar().fillAmount, at);
  EXPECT_EQ(value().text, text);
  EXPECT_FALSE(targetLoaded());
}

TEST_F(SceneLoaderTest, WithoutTheAutoFlagTheSceneWaitsForATap) {
  loader().autoLoadNextSceneOnComplete = false;
  panel->SetActive(true);
  Frames(600);
  EXPECT_FLOAT_EQ(bar().fillAmount, 1.0f);
  EXPECT_FALSE(targetLoaded());
  loader().TapToContinue();
  Frames(2);
  EXPECT_TRUE(targetLoaded());
}

TEST_F(SceneLoaderTest, ALoadWithAModeAddsTheSceneAndHidesTheLoader) {
  // Turned off before the panel is shown, so the explicit call below is the only load.
  loader().executeInStart = false;
  loader().waitTimeToLoad = 1;
  panel->SetActive(true);
  loader().LoadScene("Target", LoadSceneMode::Additive);
  Frames(20);
  EXPECT_THAT(value().text, ::testing::StartsWith("LOADING Assets...     "));
  Frames(60);
  EXPECT_TRUE(targetLoaded());
  EXPECT_NE(engine().scenes().GetSceneByName("From"), nullptr) << "the first scene stays";
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(SceneLoaderTest, ShowingThePanelAgainRestartsItsClockButNotASecondLoad) {
  loader().autoLoadNextSceneOnComplete = false;
  panel->SetActive(true);
  Frames(120);
  panel->SetActive(false);
  panel->SetActive(true);
  EXPECT_FLOAT_EQ(loader().shownSeconds, 0.0f);
  Frames(1);
  // With the auto flag off, the load from the first showing is still pending; only the clock went
  // back to zero.
  EXPECT_EQ(engine().scenes().loading(), true);
}

}  // namespace
}  // namespace truck::testing
