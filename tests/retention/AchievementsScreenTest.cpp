// The achievements screen as the menu holds it, over the shipped list: the claim button and what a
// claim pays, counting toward a target, the flags the mission and the showroom write, the levels
// completed, and the menu's button that opens it.
#include <gmock/gmock.h>

#include "core/CoinWallet.h"
#include "core/ProgressKeys.h"
#include "core/ProgressStore.h"
#include "platform/object/ContentLoader.h"
#include "platform/sdk/AchievementList.h"
#include "platform/sdk/AchievementsService.h"
#include "platform/store/Prefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"
#include "retention/AchievementProgress.h"
#include "retention/AchievementRow.h"
#include "retention/AchievementsScreen.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

using ::testing::ElementsAre;

// Ids of the shipped list: counted by levels, and unlocked by the flags the game writes.
constexpr int kFirstDelivery = 4, kTenDown = 7, kHalfway = 8, kChampion = 9;
// Neither id counts toward a target, so their state text is plain "locked" or "unlocked" with no
// "3/10" part after it.
constexpr int kTenMinutes = 1, kEncore = 6;

// The object names here become the paths the tests use: the panel prefab is placed as
// "Achievements" under "Canvas", so its Back button is clicked as "Canvas/Achievements/Back".
// Counter is a sibling of the panel, so hiding the panel does not deactivate it.
const Json kScene = Json::parse(R"([
  {"name": "Wallet", "components": [{"type": "CoinWallet"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Achievements", "prefab": "Menu/AchievementsPanel"},
    {"name": "Counter", "components": [{"type": "AchievementProgress"}]}]}
])");

class AchievementsScreenTest : public EngineTest {
 public:
  AchievementsScreenTest() { BuildActiveScene("MainMenu", kScene); }

  // Paths here are relative to Canvas, while Ui::Click takes the whole path:
  // "Achievements/Grid/Achievement6" here is "Canvas/Achievements/Grid/Achievement6" there.
  GameObject& Object(const std::string& path) {
    Transform* t = world().Find("Canvas")->transform().Find(path);
    EXPECT_NE(t, nullptr) << path;
    return t->gameObject();
  }
  GameObject& Panel() { return Object("Achievements"); }
  // Shown, and a frame for the rows' first frame.
  void Open() {
    Panel().GetComponent<AchievementsScreen>()->Open();
    Frames(1);
  }
  // ASSERT_TRUE needs a void function, and on failure it leaves only Close(), so the calling test
  // runs on with the failure recorded.
  void Close() { ASSERT_TRUE(Ui::Click("Canvas/Achievements/Back")); }
  AchievementRow& Row(int id) {
    // Rows are found by name, which ends in the achievement's id and not its place in the grid.
    return *Object("Achievements/Grid/Achievement" + std::to_string(id)).GetComponent<AchievementRow>();
  }
  // Needs every parent active too, so this is false for a row on a page not shown or while the
  // panel is closed, even if the row itself offers the claim.
  bool ClaimShown(int id) { return Row(id).claimButton->gameObject().activeInHierarchy(); }
  // Reads only the mark's own switch, so unlike ClaimShown the answer does not depend on the page
  // or on the panel being open.
  bool ClaimedMarkShown(int id) { return Row(id).claimedMark->activeSelf(); }
  std::string State(int id) { return Row(id).state->text; }
  AchievementsService& service() { return AchievementsService::Current(); }
  // Dereferences the result of Find, so the id must be one from the shipped list.
  const AchievementRecord& Record(int id) { return *service().Find(id); }
};

// What is stored before the screen opens. Claimed includes unlocked: the test makes both calls for
// it.
enum class Stored { Locked, Unlocked, Claimed };

// One stored state and all that the row must show for it; `colour` is that of the state text, and
// `unlockedIcon` picks which of the record's two icons is expected.
struct RowCase {
  std::string name;
  Stored stored;
  bool claimShown, markShown;
  std::string state;
  glm::vec4 colour;
  bool unlockedIcon;
};

// GoogleTest finds this overload by argument type and prints the case's name in a failure instead
// of the raw bytes of the struct.
void PrintTo(const RowCase& c, std::ostream* os) {
  *os << c.name;
}

class RowStates : public AchievementsScreenTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(RowStates, ShowTheClaimButtonOnlyWhileUnlockedAndUnclaimed) {
  const RowCase& c = GetParam();
  if (c.stored != Stored::Locked) service().Unlock(kTenMinutes);
  // Sets the claimed flag directly instead of through the row's Claim(), so this case depends only
  // on how the row displays the flag.
  if (c.stored == Stored::Claimed) service().SetClaimed(kTenMinutes, true);
  Open();
  EXPECT_EQ(ClaimShown(kTenMinutes), c.claimShown);
  EXPECT_EQ(ClaimedMarkShown(kTenMinutes), c.markShown);
  EXPECT_EQ(State(kTenMinutes), c.state);
  EXPECT_EQ(Row(kTenMinutes).state->color, c.colour);
  const std::string& icon =
      c.unlockedIcon ? Record(kTenMinutes).unlockedIcon : Record(kTenMinutes).lockedIcon;
  // Compares the path the picture was loaded from with the path the icon's name resolves to, so no
  // pixels are read.
  EXPECT_EQ(Row(kTenMinutes).icon->picture->source(), engine().resources().FindAsset(icon).string());
  EXPECT_EQ(Row(kTenMinutes).header->text, Record(kTenMinutes).title);
  EXPECT_EQ(Row(kTenMinutes).rewardText->text, std::to_string(Record(kTenMinutes).reward));
}

// Unlocked and Claimed share text, colour and icon, and differ only in the button and the mark.
// The last argument names each test after its case, so the names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Screen, RowStates,
                         ::testing::Values(RowCase{"Locked", Stored::Locked, false, false, "locked",
                                                   AchievementListItem::kLockedColour, false},
                                           RowCase{"Unlocked", Stored::Unlocked, true, false, "unlocked",
                                                   AchievementListItem::kUnlockedColour, true},
                                           RowCase{"Claimed", Stored::Claimed, false, true, "unlocked",
                                                   AchievementListItem::kUnlockedColour, true}),
                         [](const auto& info) { return info.param.name; });

TEST_F(AchievementsScreenTest, AClaimPaysTheRewardInCoinsOnceAndTheButtonStaysHidden) {
  // A balance other than zero shows that the claim adds to the coins already held instead of
  // replacing them.
  CoinWallet::SetBalance(300);
  service().Unlock(kEncore);
  Open();
  ASSERT_TRUE(ClaimShown(kEncore));
  // The 6 in this path is kEncore written out, so the two must change together.
  ASSERT_TRUE(Ui::Click("Canvas/Achievements/Grid/Achievement6/Claim"));
  // Taken from the record, so a new reward in the shipped list does not break the test.
  const int paid = 300 + Record(kEncore).reward;
  EXPECT_EQ(CoinWallet::Balance(), paid);
  EXPECT_EQ(Object("Achievements/Coins/Value").GetComponent<Text>()->text, std::to_string(paid))
      << "the screen's own coin count";
  EXPECT_FALSE(ClaimShown(kEncore));
  EXPECT_TRUE(ClaimedMarkShown(kEncore));
  // Checks the stored value as well as the row, since the claim has to outlast the screen.
  EXPECT_EQ(Prefs::GetInt(keys::IsAchievementClaimed(kEncore)), 1);

  // The button is hidden by now, so only a direct call can show that Claim() itself refuses a
  // second payment.
  Row(kEncore).Claim();  // the operation, called again
  EXPECT_EQ(CoinWallet::Balance(), paid) << "paid once";

  Close();
  EXPECT_FALSE(Panel().activeSelf());
  Open();
  EXPECT_FALSE(ClaimShown(kEncore)) << "hidden on reopening";
  Row(kEncore).Claim();
  EXPECT_EQ(CoinWallet::Balance(), paid);
}

TEST_F(AchievementsScreenTest, ALockedAchievementCannotBeClaimed) {
  Open();
  // Capture starts after the screen has opened, so the error found below comes from the claim and
  // not from the setup.
  LogCapture log;
  Row(kTenMinutes).Claim();
  EXPECT_TRUE(log.ContainsError("still locked"));
  EXPECT_EQ(CoinWallet::Balance(), 0);
  EXPECT_FALSE(service().IsClaimed(kTenMinutes));
}

// The row's references are given as paths in the JSON, and claimButton is left out, so Refresh()
// has to work with that field unset.
TEST_F(AchievementsScreenTest, ARowWithoutAClaimButtonShowsStateAndProgressOnly) {
  Scene& scene = *world().activeScene();
  ContentLoader loader(world(), engine().resources());
  ASSERT_TRUE(loader.BuildObjects(scene, Json::parse(R"([
    {"name": "Plain", "components": [{"type": "Canvas"},
       {"type": "AchievementRow", "state": "Plain/State", "progressBar": "Plain/Bar"}],
     "children": [{"name": "State", "components": [{"type": "Text"}]},
                  {"name": "Bar", "components": [{"type": "Slider"}]}]}
  ])"),
                                  "plain row"));
  // Activated only after the whole tree is built, and then given a frame, before the test uses the
  // row.
  world().ActivateScene(scene);
  Frames(1);
  AchievementRow& row = *world().Find("Plain")->GetComponent<AchievementRow>();
  // The JSON gives the row no id, so it must be set before the first Refresh().
  row.SetAchievementId(kTenDown);
  service().AddProgress(kTenDown, 3);
  row.Refresh();
  EXPECT_EQ(row.state->text, "locked 3/10");
  EXPECT_FLOAT_EQ(row.progressBar->value, 0.3f);
  // 3 + 7 reaches the target of 10, and that alone unlocks the achievement; there is no call to
  // Unlock().
  service().AddProgress(kTenDown, 7);
  row.Refresh();
  EXPECT_EQ(row.state->text, "unlocked 10/10");
  EXPECT_FLOAT_EQ(row.progressBar->value, 1.0f);
}

// Unlike the plain row test, nothing here calls Refresh(): the open screen has to follow the
// counter on its own.
TEST_F(AchievementsScreenTest, CountingToTheTargetUnlocksTheRowWhileTheScreenIsOpen) {
  Open();
  AchievementProgress& counter = *Object("Counter").GetComponent<AchievementProgress>();
  struct Step {
    std::function<void()> count;
    std::string state;
    float bar;
    bool claim;
  };
  // The steps run in order and each builds on the one before: 0 + 3 = 3, then + 1 = 4, then + 6 =
  // 10, which unlocks the row, and a further 5 leaves it at 10. Reordering them changes every
  // expected text.
  const std::vector<Step> steps = {
      {[&] { counter.AddProgressBy(kTenDown, 3); }, "locked 3/10", 0.3f, false},
      {[&] { counter.AddProgress(kTenDown); }, "locked 4/10", 0.4f, false},
      {[&] {
         // The call by title takes its amount from `step`, so 4 + 6 lands exactly on the target.
         counter.step = 6;
         counter.AddProgressByTitle(Record(kTenDown).title);
       },
       "unlocked 10/10", 1.0f, true},
      {[&] { counter.AddProgressBy(kTenDown, 5); }, "unlocked 10/10", 1.0f, true},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    steps[i].count();
    EXPECT_EQ(State(kTenDown), steps[i].state) << "step " << i;
    EXPECT_FLOAT_EQ(Row(kTenDown).progressBar->value, steps[i].bar) << "step " << i;
    EXPECT_EQ(ClaimShown(kTenDown), steps[i].claim) << "step " << i;
  }
  // The steps add up to 15, but the stored count stops at the target of 10.
  EXPECT_EQ(Prefs::GetInt(keys::Progress(kTenDown)), 10);
  EXPECT_EQ(Prefs::GetInt(keys::IsUnlocked(kTenDown)), 1);

  LogCapture log;
  counter.AddProgressByTitle("NO SUCH ACHIEVEMENT");
  EXPECT_TRUE(log.ContainsError("no achievement titled 'NO SUCH ACHIEVEMENT'"));
}

class GameFlags : public AchievementsScreenTest, public ::testing::WithParamInterface<int> {};

TEST_P(GameFlags, UnlockTheirAchievementWhenTheScreenOpens) {
  const int n = GetParam();
  // Offering stores the flag without unlocking anything, as the checks below confirm; opening the
  // screen is what turns the flag into an unlock.
  ProgressStore::OfferAchievement(n);  // as the mission and the showroom store it
  ASSERT_EQ(Prefs::GetInt(keys::AchievementAvailable(n)), 1);
  EXPECT_FALSE(service().IsUnlocked(n));
  Open();
  EXPECT_TRUE(service().IsUnlocked(n));
  EXPECT_EQ(State(n), "unlocked");
  // Looks at the button's own switch instead of ClaimShown, so the check holds whichever page the
  // row is on.
  EXPECT_TRUE(Row(n).claimButton->gameObject().activeSelf());
  EXPECT_EQ(Prefs::GetInt(keys::AchievementAvailable(n)), 1) << "the game's flag stays as it was";
  // Each flag must unlock its own achievement and no other, which also covers the level
  // achievements, as no levels are completed here.
  for (const AchievementRecord& other : service().achievements()) {
    if (other.id == n) continue;
    EXPECT_FALSE(service().IsUnlocked(other.id)) << other.id;
  }
}

// 4, 7, 8 and 9 are left out because they follow the levels completed and not a flag.
INSTANTIATE_TEST_SUITE_P(Screen, GameFlags, ::testing::Values(1, 2, 3, 5, 6));

TEST_F(AchievementsScreenTest, TheMissionsReplayFlagUnlocksTheEncoreRow) {
  // The key is spelled out instead of built with keys::AchievementAvailable, so a change to the
  // stored key's format fails here.
  Prefs::SetInt("Achievement6Available", 1);
  Open();
  EXPECT_EQ(State(kEncore), "unlocked");
  EXPECT_TRUE(ClaimShown(kEncore));
}

TEST_F(AchievementsScreenTest, TheLevelsCompletedAreTheProgressOfTheLevelAchievements) {
  struct Visit {
    int levels;
    std::vector<std::string> states;  // first delivery, ten down, halfway, champion
  };
  // The visit with 12 levels is repeated to show that opening sets the progress and does not add
  // to it: adding would bring halfway to its target, but it must stay at 12/15. At 16 levels
  // halfway stops at 15/15 while champion shows the full 16/30.
  for (const Visit& visit :
       {Visit{0, {"locked 0/1", "locked 0/10", "locked 0/15", "locked 0/30"}},
        Visit{12, {"unlocked 1/1", "unlocked 10/10", "locked 12/15", "locked 12/30"}},
        Visit{12, {"unlocked 1/1", "unlocked 10/10", "locked 12/15", "locked 12/30"}},
        Visit{16, {"unlocked 1/1", "unlocked 10/10", "unlocked 15/15", "locked 16/30"}}}) {
    // Stored while the panel is closed, because the progress is expected to be brought up to date
    // by the next Open().
    ProgressStore::SetLevelsUnlocked(visit.levels);
    Open();
    std::vector<std::string> states;
    for (const int id : {kFirstDelivery, kTenDown, kHalfway, kChampion}) states.push_back(State(id));
    EXPECT_EQ(states, visit.states) << visit.levels << " levels";
    Close();
  }
  EXPECT_FLOAT_EQ(Row(kChampion).progressBar->value, 16.0f / 30.0f);
}

TEST_F(AchievementsScreenTest, ThePagesHoldSixRowsEach) {
  Open();
  AchievementList& list = *Panel().GetComponent<AchievementList>();
  ASSERT_EQ(list.rows().size(), service().achievements().size());
  EXPECT_EQ(list.pageCount(), 2);
  // Counts rows that are really visible, so rows kept in the list but on the other page are left
  // out.
  auto shown = [&] {
    int n = 0;
    for (const auto& row : list.rows()) n += row->gameObject().activeInHierarchy() ? 1 : 0;
    return n;
  };
  EXPECT_EQ(shown(), 6);
  EXPECT_EQ(Object("Achievements/Pager/Page").GetComponent<Text>()->text, "1/2");
  ASSERT_TRUE(Ui::Click("Canvas/Achievements/Pager/Next"));
  // Two pages, with 6 rows and then 3, account for the nine achievements of the list.
  EXPECT_EQ(shown(), 3);
  EXPECT_EQ(Object("Achievements/Pager/Page").GetComponent<Text>()->text, "2/2");
}

TEST_F(AchievementsScreenTest, TheShippedListHasAnAchievementForEveryFlagAndLevelCount) {
  for (const int n : {1, 2, 3, 5, 6}) {
    const AchievementRecord* record = service().Find(n);
    ASSERT_NE(record, nullptr) << "flag " << n;
    EXPECT_FALSE(record->counting()) << n;
  }
  // The screen's own list of ids, in the order of their targets; the test above relies on the same
  // four ids and on targets of 1, 10, 15 and 30.
  const std::vector<int>& counted = Panel().GetComponent<AchievementsScreen>()->levelAchievements;
  EXPECT_THAT(counted, ElementsAre(kFirstDelivery, kTenDown, kHalfway, kChampion));
  std::vector<int> targets;
  for (const int id : counted) targets.push_back(Record(id).target);
  EXPECT_THAT(targets, ElementsAre(1, 10, 15, 30));
  for (const AchievementRecord& a : service().achievements()) {
    EXPECT_FALSE(a.title.empty()) << a.id;
    EXPECT_FALSE(a.description.empty()) << a.id;
    EXPECT_GT(a.reward, 0) << a.id;
    EXPECT_NE(a.lockedIcon, a.unlockedIcon) << a.id;
    for (const std::string& icon : {a.lockedIcon, a.unlockedIcon}) {
      const PicturePtr picture = Picture::Load(icon);
      ASSERT_NE(picture, nullptr) << icon;
      EXPECT_EQ(picture->width(), 128) << icon;
    }
  }
}

// The menu scene as shipped.
class MenuAchievementsTest : public EngineTest {
 public:
  // Both answers are stored before the scene loads, so its objects find them already there when
  // they wake.
  MenuAchievementsTest() {
    ProgressStore::AcceptPrivacyPolicy();
    ProgressStore::MarkTutorialSeen();
    EXPECT_TRUE(engine().scenes().LoadSceneNow("MainMenu"));
    Frames(1);
  }
  // Paths start at the top of the scene; inactive objects are found too.
  GameObject& Object(const std::string& path) {
    // Splits at the first slash: "Canvas/MainPanel/Title" looks up the root "Canvas" and then
    // "MainPanel/Title" beneath it. A path with no slash finds nothing and fails the check, so it
    // needs at least two parts.
    const auto slash = path.find('/');
    GameObject* root = world().Find(path.substr(0, slash));
    Transform* t =
        root && slash != std::string::npos ? root->transform().Find(path.substr(slash + 1)) : nullptr;
    EXPECT_NE(t, nullptr) << path;
    return t->gameObject();
  }
};

TEST_F(MenuAchievementsTest, TheMainPanelsButtonOpensTheScreenAndBackClosesIt) {
  EXPECT_FALSE(Object("Canvas/AchievementsPanel").activeSelf());
  ASSERT_TRUE(Ui::Click("Canvas/MainPanel/AchievementsButton"));
  Frames(1);
  EXPECT_TRUE(Object("Canvas/AchievementsPanel").activeInHierarchy());
  EXPECT_TRUE(Object("Canvas/AchievementsPanel/Grid/Achievement4").activeInHierarchy());
  ASSERT_TRUE(Ui::Click("Canvas/AchievementsPanel/Back"));
  EXPECT_FALSE(Object("Canvas/AchievementsPanel").activeSelf());
}

// The comparisons are strict, so boxes that only touch do not overlap: one from x = 0 to 10 and
// another starting at x = 10 give false.
bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST_F(MenuAchievementsTest, TheButtonIsClearOfEveryOtherButtonAndHintOfTheMenu) {
  // Hints and the coin counter included: shown as on a first visit.
  for (const char* hint :
       {"Canvas/MainPanel/Tutorial1", "Canvas/MainPanel/Tutorial2", "Canvas/MainPanel/Tutorial3"})
    Object(hint).SetActive(true);
  GameObject& button = Object("Canvas/MainPanel/AchievementsButton");
  const Rect mine = ComputeRect(button);
  std::vector<GameObject*> others;
  // Buttons inside the quit and policy panels are skipped, and so is the button under test, which
  // would always overlap itself.
  for (Button* b : Object("Canvas/MainPanel").GetComponentsInChildren<Button>())
    if (&b->gameObject() != &button &&
        !b->gameObject().transform().IsChildOf(Object("Canvas/MainPanel/QuitPanel").transform()) &&
        !b->gameObject().transform().IsChildOf(Object("Canvas/MainPanel/PolicyPanel").transform()))
      others.push_back(&b->gameObject());
  for (const char* box : {"Canvas/MainPanel/Tutorial1", "Canvas/MainPanel/Tutorial2",
                          "Canvas/MainPanel/Tutorial3", "Canvas/MainPanel/Title", "Canvas/Header"})
    others.push_back(&Object(box));
  // Five of these are the boxes added just above, so more than eight means at least four buttons
  // were found; without this the loop could pass with hardly anything to compare.
  ASSERT_GT(others.size(), 8u);
  for (GameObject* other : others) EXPECT_FALSE(Overlap(mine, ComputeRect(*other))) << other->path();
}

}  // namespace
}  // namespace truck::testing
