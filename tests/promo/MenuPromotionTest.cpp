// The promotion panels of the shipped scenes: the menu's MORE GAMES opens the games grid under the
// full-screen promotion, and the rotating icon of each result screen shows the menu's games only while
// the remote switch for promotion panels is on.
#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <tuple>

#include "core/ProgressStore.h"
#include "mission/MissionController.h"
#include "platform/object/Instantiate.h"
#include "platform/object/SceneManager.h"
#include "platform/object/Transform.h"
#include "platform/store/Prefs.h"
#include "platform/ui/UiSystem.h"
#include "promo/PromoFixture.h"
#include "promo/RotatingPromotionIcon.h"

namespace truck::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ShippedScenePromotionTest : public PromoTest {
 public:
  // The ads object outlives the scene changes, as the first scene leaves it.
  void KeepAds(bool promotionPanels) { DontDestroyOnLoad(MakeAds(promotionPanels).gameObject()); }

  // Paths start at the top of the scene; inactive objects are found too.
  GameObject& Object(const std::string& path) {
    // Splits at the first slash: for Canvas/Complete/Home the root Canvas is looked up in the
    // world and Complete/Home below it. A path needs at least one slash and must name an existing
    // object; a bare root name leaves the pointer null.
    const auto slash = path.find('/');
    GameObject* root = world().Find(path.substr(0, slash));
    Transform* t =
        root && slash != std::string::npos ? root->transform().Find(path.substr(slash + 1)) : nullptr;
    EXPECT_NE(t, nullptr) << path;
    return t->gameObject();
  }
  // Looks at the whole chain of parents, so an active object under a hidden panel counts as not
  // shown.
  bool Shown(const std::string& path) { return Object(path).activeInHierarchy(); }
  // Nothing here crosses the network, so frames need no real time between them.
  bool FramesUntilShown(const std::string& path, int limit = 3000) {
    // The check comes before each frame, so an object already on show costs no frames. At 60
    // frames to the second the default limit is 50 seconds of game time.
    for (int i = 0; i < limit && !Shown(path); ++i) Frames(1);
    return Shown(path);
  }

  // The scene's own catalogue, the one its panels copy from.
  static PromotionCatalogue& SceneCatalogue() {
    // The registry belongs to the loaded scene, so call this after the load and fetch the
    // catalogue again after another one.
    PromotionRegistry* registry = PromotionRegistry::Instance();
    EXPECT_NE(registry, nullptr);
    EXPECT_FALSE(registry->catalogues.empty());
    return *registry->catalogues.front();
  }
};

class MenuPromotionTest : public ShippedScenePromotionTest {
 public:
  void LoadMenu() {
    // Both facts are stored before the scene loads, so the menu finds them already recorded when
    // it starts.
    ProgressStore::AcceptPrivacyPolicy();
    ProgressStore::MarkTutorialSeen();
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(engine().scenes().LoadSceneNow("MainMenu"));
    Frames(1);
  }
  // The MORE GAMES strip under the menu's rotating icon, wherever the menu places the icon.
  std::string MoreGames() {
    GameObject* canvas = world().Find("Canvas");
    EXPECT_NE(canvas, nullptr);
    const auto* icon = canvas->GetComponentInChildren<RotatingPromotionIcon>(true);
    EXPECT_NE(icon, nullptr);
    EXPECT_NE(icon->label.get(), nullptr);
    // The path is taken from the label object itself and then used for clicks and visibility
    // checks, so moving the icon within the menu does not break the tests.
    const std::string path = icon->label->path();
    EXPECT_EQ(Object(path + "/Text").GetComponent<Text>()->text, "MORE GAMES");
    return path;
  }
};

TEST_F(MenuPromotionTest, MoreGamesOpensTheGamesGridUnderTheFullScreenPromotion) {
  // The ads object carries the switch and has to exist before the scene loads, because the icon in
  // the scene depends on it.
  KeepAds(true);
  LoadMenu();
  const std::string moreGames = MoreGames();
  // The strip only appears once the rotating icon is on show, which takes some frames after the
  // load.
  ASSERT_TRUE(FramesUntilShown(moreGames));
  EXPECT_FALSE(Shown("Canvas/Promotion/Grid"));
  EXPECT_FALSE(Shown("Canvas/Promotion/FullScreen/Panel"));

  ASSERT_TRUE(Ui::Click(moreGames));
  Frames(1);
  // One click opens both the grid and the full-screen panel; the grid is active underneath
  // although the panel covers it.
  EXPECT_TRUE(Shown("Canvas/Promotion/Grid/Box"));
  EXPECT_TRUE(Shown("Canvas/Promotion/FullScreen/Panel")) << "the full-screen promotion comes first";
  const PromotionCatalogue& catalogue = SceneCatalogue();
  // Tiles are numbered from 1 and the catalogue's lists from 0, so Game3 is compared with
  // gameNames[2].
  for (int game = 1; game <= 4; ++game) {
    SCOPED_TRACE(game);
    const std::string tile = "Canvas/Promotion/Grid/Box/Game" + std::to_string(game);
    EXPECT_TRUE(Shown(tile + "/Icon")) << "the scene gave every game a picture";
    EXPECT_EQ(Object(tile + "/Name").GetComponent<Text>()->text, catalogue.gameNames[game - 1]);
    EXPECT_EQ(Object(tile + "/Description").GetComponent<Text>()->text, catalogue.gameDescriptions[game - 1]);
  }

  // Closing the full-screen promotion uncovers the grid, whose tiles open their games' store pages.
  ASSERT_TRUE(Ui::Click("Canvas/Promotion/FullScreen/Panel/Close"));
  EXPECT_FALSE(Shown("Canvas/Promotion/FullScreen/Panel"));
  EXPECT_TRUE(Shown("Canvas/Promotion/Grid/Box"));
  ASSERT_TRUE(Ui::Click("Canvas/Promotion/Grid/Box/Game2"));
  // The list of opened addresses covers the whole test, so a single entry also shows that opening
  // the grid and closing the panel opened no page.
  EXPECT_THAT(engine().app().openedUrls(), ElementsAre(catalogue.storeLinks[1]));
  ASSERT_TRUE(Ui::Click("Canvas/Promotion/Grid/Box/Close"));
  EXPECT_FALSE(Shown("Canvas/Promotion/Grid"));
}

TEST_F(MenuPromotionTest, TheMainMenusMoreGamesButtonOpensTheGamesGridNotALink) {
  KeepAds(true);
  LoadMenu();
  // This is a separate button on the main panel, not the strip under the rotating icon, so there
  // is no need to wait for the icon to appear.
  ASSERT_TRUE(Ui::Click("Canvas/MainPanel/MoreGames"));
  Frames(1);
  EXPECT_TRUE(Shown("Canvas/Promotion/Grid/Box"));
  EXPECT_THAT(engine().app().openedUrls(), ::testing::IsEmpty()) << "no store page opened by itself";
  ASSERT_TRUE(Ui::Click("Canvas/Promotion/Grid/Box/Game1"));
  EXPECT_THAT(engine().app().openedUrls(), ::testing::SizeIs(1)) << "a tile opens its game's page";
}

TEST_F(MenuPromotionTest, WithTheSwitchOffThereIsNoMoreGamesToClick) {
  KeepAds(false);
  LoadMenu();
  // Works although the strip is hidden, since the lookup also finds inactive objects. The path is
  // needed to show that clicking there has no effect.
  const std::string moreGames = MoreGames();
  // One second of game time in which the icon could wrongly appear.
  Frames(60);
  EXPECT_FALSE(Shown(moreGames));
  // Click returns false when the target is not on show, so this is a check of the result and not a
  // failed step.
  EXPECT_FALSE(Ui::Click(moreGames));
  Frames(1);
  EXPECT_FALSE(Shown("Canvas/Promotion/Grid"));
  EXPECT_FALSE(Shown("Canvas/Promotion/FullScreen/Panel"));
}

// The panel path serves both as the screen to wait for and as the parent of the promotion under
// test.
struct ResultScreen {
  const char* name;
  const char* panel;
  std::function<void(MissionController&)> endMission;
};

class ResultScreenPromotionTest : public ShippedScenePromotionTest,
                                  public ::testing::WithParamInterface<std::tuple<ResultScreen, bool>> {
 public:
  // GoogleTest sets the parameter before it constructs the fixture, so GetParam can be used in
  // member initialisers.
  const std::string panel = std::get<0>(GetParam()).panel;
  const bool switchOn = std::get<1>(GetParam());

  // Plays level 1 up to the given result screen.
  void ReachTheResultScreen() {
    KeepAds(switchOn);
    // Levels are stored from 0, so 0 selects level 1. Both values are written before the scene
    // loads, so the mission starts with them and not with whatever was saved earlier.
    Prefs::SetInt("CurrentLevel", 0);
    Prefs::SetInt("CurrentVehicle", 0);
    ASSERT_TRUE(engine().scenes().LoadSceneNow("GamePlay"));
    MissionController* mission = MissionController::instance.get();
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(FramesUntilShown("Canvas/Objective")) << "the fly-by ends on the objective";
    // The mission is started in the way a player does it, and only then ended by calling the
    // controller directly, which saves driving the level.
    ASSERT_TRUE(Ui::Click("Canvas/Objective/Start"));
    std::get<0>(GetParam()).endMission(*mission);
    ASSERT_TRUE(FramesUntilShown(panel));
  }
};

TEST_P(ResultScreenPromotionTest, TheIconShowsTheMenusGamesOnlyWhileTheSwitchIsOn) {
  ReachTheResultScreen();
  const std::string promotion = panel + "/Promotion";
  const auto* icon = Object(promotion).GetComponent<RotatingPromotionIcon>();
  ASSERT_NE(icon, nullptr);
  const PromotionCatalogue& catalogue = SceneCatalogue();
  EXPECT_EQ(icon->storeLinks, catalogue.storeLinks) << "the data is copied either way";
  EXPECT_EQ(catalogue.storeLinks.front(), "https://truckmissions.example/games/bus_route")
      << "the menu's games";
  // Compares pointers: the icon shares the catalogue's picture objects, and an equal copy would
  // not pass.
  for (std::size_t i = 0; i < icon->pictures.size(); ++i)
    EXPECT_EQ(icon->pictures[i]->picture, catalogue.PictureOf(i)) << "game " << i + 1;

  // The three parts follow the switch together, while the promotion object with its copied data
  // exists in both cases.
  for (const char* part : {"/Body", "/Label", "/Cross"}) EXPECT_EQ(Shown(promotion + part), switchOn) << part;
  if (!switchOn) {
    EXPECT_FALSE(Ui::Click(promotion + "/Body"));
    EXPECT_THAT(engine().app().openedUrls(), IsEmpty());
    return;
  }
  EXPECT_TRUE(Shown(promotion + "/Body/Game1")) << "the rotation starts with game 1";
  // No frame has run since the panel was first seen, so the rotation is still at game 1 and the
  // tap must open storeLinks[0].
  ASSERT_TRUE(Ui::Click(promotion + "/Body"));
  EXPECT_THAT(engine().app().openedUrls(), ElementsAre(catalogue.storeLinks[0]));
  ASSERT_TRUE(Ui::Click(promotion + "/Cross"));
  EXPECT_FALSE(Shown(promotion + "/Body"));
  EXPECT_TRUE(Shown(panel + "/Home")) << "the result screen stays";
}

// Combine pairs both screens with both switch states, giving four tests.
INSTANTIATE_TEST_SUITE_P(
    ResultScreens, ResultScreenPromotionTest,
    ::testing::Combine(::testing::Values(ResultScreen{"Complete", "Canvas/Complete",
                                                      [](MissionController& m) { m.MissionComplete(); }},
                                         ResultScreen{"Fail", "Canvas/Fail",
                                                      [](MissionController& m) { m.MissionFail(0); }}),
                       ::testing::Bool()),
    [](const auto& info) {
      // Test names have to be unique and may hold only letters, digits and underscores, so the two
      // values are joined directly, as in FailSwitchOff.
      return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "SwitchOn" : "SwitchOff");
    });

}  // namespace
}  // namespace truck::testing
