/*
 * Plays first and later launches from the shipped Launch scene, in a temporary asset folder with a
 * one-object menu. With no stored answer the consent panel shows and the time scale is 0; a click
 * on either button stores the answer and lets time run, and the loading screen then leads to the
 * menu. With the answered flag already stored, the launch goes straight on without the panel.
 */
#include <gmock/gmock.h>

#include <fstream>

#include "ads/ConsentPrompt.h"
#include "core/CoinWallet.h"
#include "core/SoundPlayer.h"
#include "platform/store/Prefs.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

// The game's first scene, with a stand-in menu scene to load.
struct LaunchAssets {
  LaunchAssets() {
    std::ifstream in(GameAssets() / "scenes" / "Launch.json");
    std::stringstream text;
    text << in.rdbuf();
    dir.Write("scenes/Launch.json", text.str());
    dir.Write("scenes/MainMenu.json", R"({"objects": [{"name": "Menu"}]})");
    // What the first scene's long-lived objects are made from: their prefabs, pictures and the ad settings.
    for (const char* folder : {"prefabs/Menu", "prefabs/Ads", "ads", "achievements"}) {
      // The copy makes the target folder but not its parents, so `prefabs` has to exist first.
      std::filesystem::create_directories(dir.path() / folder);
      std::filesystem::copy(GameAssets() / folder, dir.path() / folder,
                            std::filesystem::copy_options::recursive);
    }
  }
  TempDir dir;
};

// LaunchAssets comes first among the bases, so the folder is filled before EngineTest receives its
// path; swapping the two would pass on a path that does not exist yet.
class Consent : public LaunchAssets, public EngineTest {
 public:
  Consent() : EngineTest(dir.path()) {}
  void Launch() { ASSERT_TRUE(engine().scenes().LoadSceneNow("Launch")); }
  bool MenuLoaded() { return engine().scenes().GetSceneByName("MainMenu") != nullptr; }
  bool PanelShown() { return FindGameObject("Canvas/ConsentPanel") != nullptr; }
  // Frames until the menu is in, or -1.
  int FramesUntilMenu(int limit) {
    for (int i = 1; i <= limit; ++i) {
      Frames(1);
      if (MenuLoaded()) return i;
    }
    return -1;
  }
};

TEST_F(Consent, FirstLaunchStandsStillBehindThePanelUntilAnswered) {
  Launch();
  EXPECT_TRUE(PanelShown());
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_TRUE(engine().app().keepScreenOn()) << "the screen does not dim while the question waits";
  // Twice the 300 frames that the loading screen takes once time runs.
  Frames(600);
  EXPECT_FALSE(MenuLoaded());
  EXPECT_EQ(Time::time(), 0.0) << "nothing in the scene moves";

  ASSERT_TRUE(Ui::Click("Canvas/ConsentPanel/Box/Agree"));
  EXPECT_EQ(Prefs::GetInt("IsConsentSetted"), 1);
  EXPECT_EQ(Prefs::GetInt("ConsentValue"), 1);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  Frames(1);
  EXPECT_FALSE(PanelShown()) << "hidden by the post-answer step on the next frame";
  // The 5 s take 300 frames at 60 a second, and one has already run since the click, which leaves
  // 299.
  const int frames = FramesUntilMenu(600);
  EXPECT_GE(frames, 299) << "the loading screen stays up for its 5 s";
  EXPECT_LE(frames, 305);
}

TEST_F(Consent, DecliningStillLeadsOnToTheGame) {
  Launch();
  ASSERT_TRUE(Ui::Click("Canvas/ConsentPanel/Box/Decline"));
  EXPECT_EQ(Prefs::GetInt("IsConsentSetted"), 1);
  EXPECT_EQ(Prefs::GetInt("ConsentValue"), 0);
  EXPECT_GT(FramesUntilMenu(600), 0);
}

TEST_F(Consent, ALaterLaunchGoesStraightToTheLoadingScreen) {
  // Just the answered flag is stored; ConsentValue stays unset and reads as 0 at the end.
  Prefs::SetInt("IsConsentSetted", 1);
  Launch();
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FALSE(PanelShown());
  EXPECT_GT(FramesUntilMenu(600), 0);
  EXPECT_EQ(Prefs::GetInt("ConsentValue"), 0) << "the answer of the earlier launch stays";
}

TEST_F(Consent, TheLongLivedObjectsOfTheFirstSceneSurviveIntoTheMenu) {
  Prefs::SetInt("IsConsentSetted", 1);
  Launch();
  ASSERT_GT(FramesUntilMenu(600), 0);
  EXPECT_NE(CoinWallet::Instance(), nullptr);
  EXPECT_TRUE(SoundPlayer::instance);
  EXPECT_EQ(engine().scenes().loadedSceneNames(), std::vector<std::string>{"MainMenu"});
}

}  // namespace
}  // namespace truck::testing
