// The rotating icon, the games grid and the catalogue's own strip, fed by a catalogue whose pictures the
// scene gave.
#include <gmock/gmock.h>

#include "promo/PromoFixture.h"
#include "promo/PromotionGrid.h"
#include "promo/RotatingPromotionIcon.h"

namespace truck::testing {
namespace {

using ::testing::ElementsAre;

class PromotionPanelsTest : public PromoTest {
 public:
  // Pictures for the given games (1-based) only.
  PromotionCatalogue& CatalogueWithPictures(std::initializer_list<int> games) {
    PromotionCatalogue& catalogue = MakeCatalogue();
    // Set before the catalogue's first frame, as a scene would have them. Games are numbered from
    // 1 and elements from 0.
    for (const int game : games) catalogue.pictures[static_cast<std::size_t>(game - 1)]->picture = Solid();
    return catalogue;
  }

  // A rotating icon (inactive until the test enables it) with five image elements.
  RotatingPromotionIcon& MakeIcon() {
    GameObject& object = Make("Icon");
    // The component must not start before its body and images are wired up; the test activates the
    // object when everything is in place.
    object.SetActive(false);
    RotatingPromotionIcon& icon = object.AddComponent<RotatingPromotionIcon>();
    GameObject& body = world().CreateGameObject("Body");
    body.transform().SetParent(&object.transform());
    icon.iconObject = body;
    for (int i = 0; i < 5; ++i) icon.pictures.emplace_back(&MakeImage(body, "Game" + std::to_string(i + 1)));
    return icon;
  }

  // The link on show and which image elements are visible, as "link:visible".
  static std::string Showing(const RotatingPromotionIcon& icon) {
    std::string visible;
    for (std::size_t i = 0; i < icon.pictures.size(); ++i)
      if (icon.pictures[i]->gameObject().activeSelf()) visible += std::to_string(i + 1);
    return icon.shownLink + ":" + visible;
  }

  // Adding 0.5 rounds to the nearest frame. A difference such as 4.1 - 3.9 may come out slightly
  // below 0.2, and plain truncation would then give 11 frames and not 12.
  void RunSeconds(double seconds) { Frames(static_cast<int>(seconds * 60 + 0.5)); }
};

// Game 1 shows from 0 s and game 2 from 4 s. Game 3 is due at 8 s but skipped at 8.2 s, when game
// 4 takes over until 12.2 s; game 5 is skipped at 12.4 s. During a skip the previous game stays on
// show, which is why 8.1 s still gives game 2.
TEST_F(PromotionPanelsTest, TheIconShowsEachGameWithAPictureForFourSecondsAndSkipsTheOthers) {
  MakeAds(true);
  CatalogueWithPictures({1, 2, 4});
  RotatingPromotionIcon& icon = MakeIcon();
  icon.gameObject().SetActive(true);

  // Seconds after enabling -> what is on show.
  const std::vector<std::pair<double, std::string>> timeline = {
      {0.1, "https://s.example/1:1"},
      {3.9, "https://s.example/1:1"},
      {4.1, "https://s.example/2:2"},
      {8.1, "https://s.example/2:2"},  // game 3 has no picture: skipped after 0.2 s
      {8.3, "https://s.example/4:4"},
      {12.1, "https://s.example/4:4"},
      {12.5, "https://s.example/1:1"},  // game 5 skipped after 0.2 s, and round again
  };
  double now = 0;
  for (const auto& [at, expected] : timeline) {
    // The table holds times since enabling, so only the difference is run: from 3.9 to 4.1 that is
    // 12 frames.
    RunSeconds(at - now);
    now = at;
    EXPECT_EQ(Showing(icon), expected) << "at " << at << " s";
  }
}

TEST_F(PromotionPanelsTest, ATapOpensTheStorePageOfTheGameOnShow) {
  MakeAds(true);
  CatalogueWithPictures({1, 2, 3, 4, 5});
  RotatingPromotionIcon& icon = MakeIcon();
  icon.gameObject().SetActive(true);
  // At 4 seconds a game, 8.1 s is just into the third.
  RunSeconds(8.1);  // game 3

  icon.ShowGame();
  // Ids count from 0, so 0 opens the first link whatever game is on show, while 4 and -1 are
  // ignored. Together with ShowGame that leaves two opened pages.
  icon.ShowGameWithId(0);
  icon.ShowGameWithId(4);  // games 1 to 4 only
  icon.ShowGameWithId(-1);
  EXPECT_THAT(engine().app().openedUrls(), ElementsAre("https://s.example/3", "https://s.example/1"));
}

TEST_F(PromotionPanelsTest, TheRemoteSwitchDecidesWhetherTheIconShows) {
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on);
    // Each pass gets a fresh engine, so the reachability override has to be set again and objects
    // from the previous pass must not be used.
    Restart(GameAssets());
    engine().app().SetReachabilityOverride(true);
    MakeAds(on);
    CatalogueWithPictures({1, 2});
    RotatingPromotionIcon& icon = MakeIcon();
    // With the body already visible, the pass with the switch off proves that the icon hides it
    // and does not merely leave it alone.
    icon.iconObject->SetActive(true);  // as a scene may leave it
    icon.gameObject().SetActive(true);
    RunSeconds(5);
    EXPECT_EQ(icon.iconObject->activeSelf(), on);
    EXPECT_EQ(icon.storeLinks[1], "https://s.example/2") << "the data is copied either way";
  }
}

TEST_F(PromotionPanelsTest, ReEnablingRestartsFromGameOneWithOneChainOfSteps) {
  MakeAds(true);
  CatalogueWithPictures({1, 2, 3, 4, 5});
  RotatingPromotionIcon& icon = MakeIcon();
  icon.gameObject().SetActive(true);
  // Stops half a second into game 2, so a restart from game 1 can be told from a rotation that
  // simply goes on.
  RunSeconds(4.5);
  icon.gameObject().SetActive(false);
  EXPECT_FALSE(icon.iconObject->activeSelf());
  icon.gameObject().SetActive(true);
  // Checked without running a frame: enabling puts game 1 on show at once.
  EXPECT_EQ(Showing(icon), "https://s.example/1:1");
  RunSeconds(4.1);
  EXPECT_EQ(Showing(icon), "https://s.example/2:2");
  // 7.9 s after re-enabling, game 2 still has 0.1 s left. A chain of steps surviving from the
  // first run would have stepped at 3.5 s and 7.5 s as well, and a later game would be on show.
  RunSeconds(3.8);
  EXPECT_EQ(Showing(icon), "https://s.example/2:2");
}

TEST_F(PromotionPanelsTest, AListNumberOutOfRangeKeepsThePreviousList) {
  MakeAds(true);
  CatalogueWithPictures({1});
  RotatingPromotionIcon& icon = MakeIcon();
  // The valid numbers are 0 and 1. The icon is new, so the list it falls back to is its initial
  // one, 0, whose catalogue supplies the link.
  icon.list = static_cast<PromotionList>(2);
  icon.gameObject().SetActive(true);
  EXPECT_EQ(icon.listUsed, 0);
  EXPECT_EQ(icon.shownLink, "https://s.example/1");
}

TEST_F(PromotionPanelsTest, TheCatalogueStripShowsEveryGameInTurnWhateverPicturesExist) {
  PromotionCatalogue& catalogue = CatalogueWithPictures({});
  // Lets the catalogue start before its strip is asked to show.
  Frames(1);
  catalogue.ShowIcons();
  std::vector<std::string> shown;
  // The link is read before the time is run, so the samples fall at 0, 4, 8, 12, 16 and 20 s, and
  // the sixth shows the wrap back to game 1.
  for (int i = 0; i < 6; ++i) {
    shown.push_back(catalogue.shownLink);
    RunSeconds(4);
  }
  EXPECT_THAT(shown, ElementsAre("https://s.example/1", "https://s.example/2", "https://s.example/3",
                                 "https://s.example/4", "https://s.example/5", "https://s.example/1"));
}

TEST_F(PromotionPanelsTest, TheGridShowsNamesAndStopsCheckingOnceTheFirstFourPicturesAreThere) {
  PromotionCatalogue& catalogue = CatalogueWithPictures({1, 2, 3});
  catalogue.gameNames = {"Bus Run", "Tow Rescue", "Harbour Crane", "Tractor Farm"};
  GameObject& object = Make("Grid");
  object.SetActive(false);
  PromotionGrid& grid = object.AddComponent<PromotionGrid>();
  grid.iconObject = object;
  for (int i = 0; i < 5; ++i) {
    Image& image = MakeImage(object, "Icon" + std::to_string(i));
    // Images start hidden, so one that is visible later was switched on by the grid.
    image.gameObject().SetActive(false);
    grid.pictures.emplace_back(&image);
    grid.names.emplace_back(&MakeImage(object, "Name" + std::to_string(i)).gameObject().AddComponent<Text>());
  }
  PromotionRegistry::Instance()->gamesGrid = grid;

  // Opening fills in the names and shows the pictures present at that moment: three of them, with
  // the fourth element still hidden.
  PromotionRegistry::Instance()->OpenGamesList(0);
  EXPECT_TRUE(object.activeSelf());
  EXPECT_EQ(grid.names[3]->text, "Tractor Farm");
  EXPECT_TRUE(grid.pictures[2]->gameObject().activeSelf());
  EXPECT_FALSE(grid.pictures[3]->gameObject().activeSelf());

  catalogue.pictures[3]->picture = Solid();  // picture 4 arrives; picture 5 never does
  // Just over a second is enough for the grid to look again and find picture 4.
  RunSeconds(1.05);
  EXPECT_TRUE(grid.pictures[3]->gameObject().activeSelf());
  // Hidden by hand as a probe: picture 4 exists, so another check would switch the element back
  // on. It stays hidden for 3 s although picture 5 is still missing, which shows that only the
  // first four are waited for.
  grid.pictures[3]->gameObject().SetActive(false);
  RunSeconds(3);
  EXPECT_FALSE(grid.pictures[3]->gameObject().activeSelf()) << "no more checks";
}

}  // namespace
}  // namespace truck::testing
