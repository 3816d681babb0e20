// The menu scene as the game builds it: the menu prefabs instantiated under one canvas and wired to each
// other in the scene, with the long-lived progress and sound objects beside them.
#include <gmock/gmock.h>

#include <functional>

#include "core/ProgressKeys.h"
#include "core/SoundPlayer.h"
#include "menus/MainMenu.h"
#include "platform/audio/AudioSystem.h"
#include "platform/object/ContentLoader.h"
#include "platform/store/Prefs.h"
#include "platform/ui/UiSystem.h"
#include "platform/vehicle/DrivingInput.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

// These two repeat the addresses in kMenuScene, whose raw string cannot refer to them. Change both
// together.
constexpr const char* kMoreGames = "https://games.example/more";
constexpr const char* kPrivacy = "https://games.example/privacy";

// The panels are wired by object path, so renaming an object here means changing each path that
// names it. Vehicles and Loading are bare objects whose visibility is all the tests need. Modes,
// Settings, DailyReward and Rating set no active flag here, so their starting state comes from
// their prefabs.
const Json kMenuScene = Json::parse(R"([
  {"name": "Sound", "components": [{"type": "SoundPlayer", "effectsSource": "Sound/Effects",
     "buttonClickClip": "audio/click.wav"}],
   "children": [{"name": "Effects", "components": [{"type": "AudioSource", "playOnAwake": false}]}]},
  {"name": "Backdrop", "active": false},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Main", "prefab": "Menu/MainPanel", "components": [{"type": "MainMenu",
       "moreGamesURL": "https://games.example/more", "privacyPolicyURL": "https://games.example/privacy",
       "showroomPanel": "Canvas/Vehicles", "dailyRewardPanel": "Canvas/DailyReward",
       "ratingPanel": "Canvas/Rating", "settingsPanel": "Canvas/Settings", "loadingPanel": "Canvas/Loading",
       "backdrop": "Backdrop", "textToUppercase": "Canvas/Name"}]},
    {"name": "Modes", "prefab": "Menu/ModePanel", "components": [{"type": "ModeSelection",
       "mainPanel": "Canvas/Main", "showroomPanel": "Canvas/Vehicles"}]},
    {"name": "Vehicles", "active": false},
    {"name": "Settings", "prefab": "Menu/SettingsPanel"},
    {"name": "DailyReward", "prefab": "Menu/DailyRewardPanel"},
    {"name": "Rating", "prefab": "Menu/RatingPanel"},
    {"name": "Loading", "active": false},
    {"name": "Name", "components": [{"type": "Text", "text": "Road Kings ltd"}]}]}
])");

class MainMenuTest : public EngineTest {
 public:
  // The steering mode is set through a static call and not on the engine object, so each test
  // first puts it to a fixed value.
  MainMenuTest() { DrivingInput::SetSteeringMode(SteeringMode::Buttons); }

  // One visit of the menu scene (the previous visit, if any, ends first) and its first frame.
  void VisitMenu() {
    // The old scene goes first, so that lookups of "Canvas" cannot meet two of them. The store and
    // the application object live on across visits, which is what lets a second visit check what a
    // later start of the menu does with saved choices.
    if (menu_) world().UnloadScene(*menu_);
    menu_ = &world().CreateScene("MainMenu", false);
    ContentLoader loader(world(), engine().resources());
    // A failed ASSERT leaves only this helper, not the calling test, which would carry on with a
    // scene that was never activated.
    ASSERT_TRUE(loader.BuildObjects(*menu_, kMenuScene, "menu scene"));
    world().ActivateScene(*menu_);
    world().SetActiveScene(*menu_);
    Frames(1);
  }
  // Finds hidden objects too, so tests can switch on a panel that is inactive. The path is
  // relative to the canvas.
  GameObject& Object(const std::string& path) {
    Transform* t = world().Find("Canvas")->transform().Find(path);
    EXPECT_NE(t, nullptr) << path;
    return t->gameObject();
  }
  // Also false when a parent is inactive: Main/PolicyPanel counts as hidden once Main is.
  bool Shown(const std::string& path) { return Object(path).activeInHierarchy(); }
  MainMenu& menu() { return *Object("Main").GetComponent<MainMenu>(); }
  bool Click(const std::string& path) { return Ui::Click("Canvas/" + path); }
  // Counts the clicks still playing, not those made so far, so check it right after the action,
  // before the clip can end.
  int ClicksSounding() {
    int n = 0;
    for (const auto& s : AudioSystem::Current().Playing())
      if (s.clip && s.clip == SoundPlayer::instance->buttonClickClip) ++n;
    return n;
  }
  Application& app() { return engine().app(); }

 private:
  Scene* menu_ = nullptr;
};

TEST_F(MainMenuTest, FirstLaunchWritesTheDefaultsAndAsksForThePolicy) {
  Time::SetTimeScale(0);  // as a paused mission leaves it
  VisitMenu();
  EXPECT_FLOAT_EQ(Prefs::GetFloat(keys::Sound), 1.0f);
  // The default of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(Prefs::GetInt(keys::Controls, -1), 0);
  EXPECT_EQ(Prefs::GetInt(keys::QualityLevel), 3);
  // Stored quality runs one above the renderer's level: 3 in the store is level 2 in the renderer.
  EXPECT_EQ(app().qualityLevel(), 2) << "high quality";
  EXPECT_FLOAT_EQ(AudioSystem::Current().masterVolume(), 1.0f);
  EXPECT_EQ(app().targetFrameRate(), 300);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  EXPECT_TRUE(Shown("Main/PolicyPanel"));
  // The question covers the menu: the play button cannot be reached.
  const glm::vec2 play = Object("Main/Play").GetComponent<Button>()->rect().center();
  // Null rather than another control: the panel stops the pointer at this point without handling
  // it itself.
  EXPECT_EQ(Ui::System().HandlerAt(play), nullptr);

  EXPECT_TRUE(Click("Main/PolicyPanel/Box/Decline"));
  EXPECT_TRUE(app().quitRequested());
  // Declining leaves the key unset, the same state in which this visit showed the question.
  EXPECT_FALSE(Prefs::HasKey(keys::PrivacyPolicy));
}

TEST_F(MainMenuTest, AnAcceptedPolicyStaysAcceptedAndTheDefaultsAreWrittenOnce) {
  VisitMenu();
  EXPECT_TRUE(Click("Main/PolicyPanel/Box/Accept"));
  EXPECT_FALSE(Shown("Main/PolicyPanel"));
  EXPECT_EQ(Prefs::GetInt(keys::PrivacyPolicy), 1);
  EXPECT_FALSE(app().quitRequested());
  const glm::vec2 play = Object("Main/Play").GetComponent<Button>()->rect().center();
  EXPECT_EQ(Ui::System().HandlerAt(play), Object("Main/Play").GetComponent<Button>());

  // The player's own choices, then the next visits of the menu.
  Prefs::SetFloat(keys::Sound, 0.25f);
  Prefs::SetInt(keys::Controls, 1);
  Prefs::SetInt(keys::QualityLevel, 1);
  for (int visit = 0; visit < 2; ++visit) {
    VisitMenu();
    EXPECT_FALSE(Shown("Main/PolicyPanel"));
    EXPECT_FLOAT_EQ(Prefs::GetFloat(keys::Sound), 0.25f);
    EXPECT_EQ(Prefs::GetInt(keys::Controls), 1);
    EXPECT_EQ(Prefs::GetInt(keys::QualityLevel), 1);
    EXPECT_FLOAT_EQ(AudioSystem::Current().masterVolume(), 0.25f);
    EXPECT_EQ(app().qualityLevel(), 0) << "low quality";
  }
}

struct QualityChoice {
  std::string button;
  int stored;    // the "QualityLevel" written
  int renderer;  // the level the renderer runs at
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// QualityChoice. Failures then print the button's name instead of the raw bytes of the struct.
void PrintTo(const QualityChoice& c, std::ostream* os) {
  *os << c.button;
}

class QualityAfterRestart : public MainMenuTest, public ::testing::WithParamInterface<QualityChoice> {};

TEST_P(QualityAfterRestart, TheMenuStartGivesTheRendererTheLevelTheSettingsScreenGaveIt) {
  const QualityChoice& c = GetParam();
  // Without an accepted policy the question would cover the menu and the clicks below would not
  // reach their buttons.
  Prefs::SetInt(keys::PrivacyPolicy, 1);
  VisitMenu();
  EXPECT_TRUE(Click("Main/Settings"));
  Frames(1);  // the panel's first frame applies the stored high quality
  EXPECT_EQ(app().qualityLevel(), 2);
  EXPECT_TRUE(Click("Settings/Box/" + c.button));
  EXPECT_EQ(app().qualityLevel(), c.renderer);
  EXPECT_EQ(Prefs::GetInt(keys::QualityLevel), c.stored);

  // No case expects level 3, so the match after the visit can only come from the menu start
  // applying the stored choice.
  app().SetQualityLevel(3);  // a new run of the app starts at the renderer's own default
  VisitMenu();
  EXPECT_EQ(app().qualityLevel(), c.renderer) << "after the restart";
  EXPECT_EQ(Prefs::GetInt(keys::QualityLevel), c.stored);
  EXPECT_TRUE(Click("Main/Settings"));
  Frames(1);
  EXPECT_EQ(app().qualityLevel(), c.renderer) << "and once the settings screen is open again";
  // The Hover child marks the chosen button, so the screen must show the stored choice as well as
  // apply it.
  EXPECT_TRUE(Shown("Settings/Box/" + c.button + "/Hover"));
}

INSTANTIATE_TEST_SUITE_P(Menu, QualityAfterRestart,
                         ::testing::Values(QualityChoice{"Low", 1, 0}, QualityChoice{"Medium", 2, 1},
                                           QualityChoice{"High", 3, 2}),
                         [](const auto& info) { return info.param.button; });

TEST_F(MainMenuTest, TutorialHintsShowOnEveryVisitUntilAMissionHasStarted) {
  Prefs::SetInt(keys::PrivacyPolicy, 1);
  // The key is written before each visit. The value 0 comes twice to show that a later visit acts
  // like the first, and 1 then hides all three hints.
  for (const int tutorial : {0, 0, 1}) {
    Prefs::SetInt(keys::Tutorial, tutorial);
    VisitMenu();
    for (const char* hint : {"Main/Tutorial1", "Main/Tutorial2", "Main/Tutorial3"})
      EXPECT_EQ(Shown(hint), tutorial == 0) << hint << " with Tutorial " << tutorial;
    // The scene builds the backdrop inactive and a lookup from the world skips hidden objects, so
    // finding it means the menu turned it on.
    EXPECT_TRUE(world().Find("Backdrop")) << "the backdrop is always shown";
    EXPECT_EQ(app().targetFrameRate(), 300);
  }
}

struct LinkCase {
  std::string button;
  std::string url;
};

class MenuLinks : public MainMenuTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(MenuLinks, OpenTheirPageWithAClick) {
  Prefs::SetInt(keys::PrivacyPolicy, 1);
  VisitMenu();
  EXPECT_TRUE(Click(GetParam().button));
  // ElementsAre needs exactly one entry, so a page opened twice by a single click would fail.
  EXPECT_THAT(app().openedUrls(), ::testing::ElementsAre(GetParam().url));
  EXPECT_EQ(ClicksSounding(), 1);
}

// Test names may not hold a slash, so the generator cuts the five characters of "Main/":
// Main/Privacy becomes Privacy.
INSTANTIATE_TEST_SUITE_P(Main, MenuLinks,
                         ::testing::Values(LinkCase{"Main/MoreGames", kMoreGames},
                                           LinkCase{"Main/Privacy", kPrivacy}),
                         [](const auto& info) { return info.param.button.substr(5); });

TEST_F(MainMenuTest, RateUsAsksForStarsBeforeTheStorePage) {
  Prefs::SetInt(keys::PrivacyPolicy, 1);
  VisitMenu();
  EXPECT_TRUE(Click("Main/RateUs"));
  EXPECT_TRUE(Shown("Rating"));
  EXPECT_EQ(ClicksSounding(), 1);
  // The RateUs button alone opens no page. That needs the stars and then the Rate button.
  EXPECT_THAT(app().openedUrls(), ::testing::IsEmpty());
  EXPECT_TRUE(Click("Rating/Box/Stars/Star5"));
  EXPECT_TRUE(Click("Rating/Box/Rate"));
  // The store page and the closing of the panel need not come at once after Rate, so time is run
  // before both are checked.
  engine().RunSeconds(2.5);
  EXPECT_THAT(app().openedUrls(), ::testing::ElementsAre("market://details?id=com.truckmissions.game"));
  EXPECT_FALSE(Shown("Rating"));
  EXPECT_TRUE(Shown("Main"));
}

// One step from the menu as it stands after its first frame (the mode panel open where a step needs it).
struct SwitchCase {
  std::string name;
  // Takes the fixture itself, so a case can click by path, call the menu directly or set panels by
  // hand. The helpers it uses must therefore stay public.
  std::function<void(MainMenuTest&)> act;
  std::vector<std::string> shown, hidden;
  // Click sounds playing after the step, with 0 for a step that must be silent.
  int clicks;
  int mode = -1;  // the stored "Mode" afterwards; -1: none stored
  bool quits = false;
};

class PanelSwitching : public MainMenuTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(PanelSwitching, ShowsAndHidesThePanels) {
  Prefs::SetInt(keys::PrivacyPolicy, 1);
  VisitMenu();
  GetParam().act(*this);
  for (const auto& p : GetParam().shown) EXPECT_TRUE(Shown(p)) << p;
  for (const auto& p : GetParam().hidden) EXPECT_FALSE(Shown(p)) << p;
  EXPECT_EQ(ClicksSounding(), GetParam().clicks);
  // A missing key is turned into -1, so each case that leaves mode at its default also checks that
  // no mode was written.
  EXPECT_EQ(Prefs::HasKey(keys::Mode) ? Prefs::GetInt(keys::Mode) : -1, GetParam().mode);
  EXPECT_EQ(app().quitRequested(), GetParam().quits);
}

// Switches the panels by hand and without a click, so any sound counted afterwards belongs to the
// step under test.
void OpenModes(MainMenuTest& t) {
  t.Object("Main").SetActive(false);
  t.Object("Modes").SetActive(true);
}

// The two routes to a mode differ in sound. SelectMode(2) on the menu stores 2 and sounds once,
// while FreeDrive on the mode panel stores 1 in silence. Going back differs in the same way: one
// click through the menu, none through the panel.
INSTANTIATE_TEST_SUITE_P(
    Main, PanelSwitching,
    ::testing::Values(
        SwitchCase{"Play", [](auto& t) { t.Click("Main/Play"); }, {"Vehicles"}, {"Main"}, 1},
        SwitchCase{"PlayTutorial", [](auto& t) { t.menu().PlayTutorial(); }, {"Loading", "Main"}, {}, 0},
        SwitchCase{"MainMenuSelectsAMode", [](auto& t) { t.menu().SelectMode(2); }, {"Vehicles"}, {}, 1, 2},
        SwitchCase{"MainMenuBackFromModes",
                   [](auto& t) {
                     // Hidden first, so that finding it shown afterwards is the work of the call.
                     t.Object("Main").SetActive(false);
                     t.menu().BackFromModeSelection();
                   },
                   {"Main"},
                   {},
                   1},
        SwitchCase{"ModePanelSelectsAMode",
                   [](auto& t) {
                     OpenModes(t);
                     t.Click("Modes/FreeDrive");
                   },
                   {"Vehicles"},
                   {"Modes", "Main"},
                   0,
                   1},
        SwitchCase{"ModePanelBack",
                   [](auto& t) {
                     OpenModes(t);
                     t.Click("Modes/Back");
                   },
                   {"Main"},
                   {"Modes", "Vehicles"},
                   0},
        SwitchCase{"OpenSettings", [](auto& t) { t.Click("Main/Settings"); }, {"Settings", "Main"}, {}, 1},
        SwitchCase{"CloseSettings",
                   [](auto& t) {
                     // Opened without its button, so the one sound counted comes from
                     // CloseSettings.
                     t.Object("Settings").SetActive(true);
                     t.menu().CloseSettings();
                   },
                   {"Main"},
                   {"Settings"},
                   1},
        SwitchCase{"DailyReward",
                   [](auto& t) { t.Click("Main/DailyReward"); },
                   {"DailyReward/Box/Days/Day7"},
                   {},
                   1},
        SwitchCase{"DailyRewardClosed",
                   [](auto& t) {
                     // Two clicks but one sound: opening the panel sounds, as the case before
                     // shows, and its Close button is silent.
                     t.Click("Main/DailyReward");
                     t.Click("DailyReward/Box/Close");
                   },
                   {"Main"},
                   {"DailyReward"},
                   1},
        SwitchCase{"Quit", [](auto& t) { t.Click("Main/Quit"); }, {"Main/QuitPanel"}, {}, 0},
        SwitchCase{"QuitNo",
                   [](auto& t) {
                     t.Click("Main/Quit");
                     t.Click("Main/QuitPanel/Box/No");
                   },
                   {"Main"},
                   {"Main/QuitPanel"},
                   0},
        SwitchCase{"QuitYes",
                   [](auto& t) {
                     // Yes only records a request to quit, so the test can go on and find the
                     // question still open.
                     t.Click("Main/Quit");
                     t.Click("Main/QuitPanel/Box/Yes");
                   },
                   {"Main/QuitPanel"},
                   {},
                   0,
                   -1,
                   true}),
    [](const auto& info) { return info.param.name; });

TEST_F(MainMenuTest, UppercaseTextRewritesItsText) {
  Prefs::SetInt(keys::PrivacyPolicy, 1);
  VisitMenu();
  // Reaches the text through the textToUppercase path of the scene. Letters that are already
  // capital and the spaces come through unchanged.
  menu().UppercaseText();
  EXPECT_EQ(Object("Name").GetComponent<Text>()->text, "ROAD KINGS LTD");
}

}  // namespace
}  // namespace truck::testing
