// The achievements service: its list file and how a broken one is reported, the stored state under each
// id, counting to a target, the unlock and progress events, and the list view that fills a container
// with its rows and pages through them.
#include <gmock/gmock.h>

#include "platform/object/ContentLoader.h"
#include "platform/sdk/AchievementList.h"
#include "platform/sdk/AchievementsService.h"
#include "platform/store/Prefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Reduces records to their ids, keeping order and repeats, so one comparison shows both which
// records were kept and how they are ordered.
std::vector<int> Ids(const std::vector<AchievementRecord>& records) {
  std::vector<int> ids;
  for (const AchievementRecord& r : records) ids.push_back(r.id);
  return ids;
}

TEST(AchievementList, AWellFormedFileGivesItsRecordsInOrder) {
  TempDir dir;
  // The ids 7 and 2 are out of numeric order, so a loader that sorted them would fail. The second
  // record leaves out most fields to show their defaults.
  const auto file = dir.Write("achievements.json", R"({"achievements": [
    {"id": 7, "title": "TEN DOWN", "description": "Complete 10 levels", "lockedIcon": "a/ten-locked.png",
     "unlockedIcon": "a/ten.png", "target": 10, "reward": 1500},
    {"id": 2, "title": "BIG RIG", "reward": 2000}]})");
  LogCapture log;
  const std::vector<AchievementRecord> records = AchievementsService::LoadList(file);
  EXPECT_THAT(log.Errors(), IsEmpty());
  ASSERT_THAT(Ids(records), ElementsAre(7, 2));
  EXPECT_EQ(records[0].title, "TEN DOWN");
  EXPECT_EQ(records[0].description, "Complete 10 levels");
  EXPECT_EQ(records[0].lockedIcon, "a/ten-locked.png");
  EXPECT_EQ(records[0].unlockedIcon, "a/ten.png");
  EXPECT_EQ(records[0].target, 10);
  EXPECT_EQ(records[0].reward, 1500);
  EXPECT_TRUE(records[0].counting());
  EXPECT_EQ(records[1].target, 0) << "not counted unless a target is given";
  EXPECT_FALSE(records[1].counting());
}

// A faulty list file and what loading it must give. The name also becomes part of the test's name,
// so it may hold only letters, digits and underscores. The error may stop short of the full
// message, because it is matched as a prefix.
struct BrokenFile {
  std::string name;
  std::string text;
  std::string error;     // after "<file>: "
  std::vector<int> ids;  // the records kept
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
// instead of the raw struct.
void PrintTo(const BrokenFile& c, std::ostream* os) {
  *os << c.name;
}

class BrokenListFile : public ::testing::TestWithParam<BrokenFile> {};

TEST_P(BrokenListFile, IsReportedWithTheFileAndTheJsonPathAndKeepsTheDefaults) {
  const BrokenFile& c = GetParam();
  TempDir dir;
  const auto file = dir.Write("achievements/achievements.json", c.text);
  LogCapture log;
  const std::vector<AchievementRecord> records = AchievementsService::LoadList(file);
  // ElementsAre with a single matcher asks for exactly one error, so a fault must not set off
  // further messages. The line starts with the file, followed by the JSON path of the fault.
  EXPECT_THAT(log.Errors(), ElementsAre(::testing::StartsWith(file.string() + ": " + c.error)));
  EXPECT_EQ(Ids(records), c.ids);
}

// The faults fall into three sorts. Without a readable list nothing is kept. A record that is not
// an object, or whose id is missing, of the wrong kind or taken, is dropped while its neighbours
// stay: MissingId keeps {2}, and TakenId keeps the first 3. A fault in another field costs only
// that field, so NegativeTarget still keeps {1}.
INSTANTIATE_TEST_SUITE_P(
    Service, BrokenListFile,
    ::testing::Values(BrokenFile{"NotJson", R"({"achievements": [{"id": 1,)", "$: not valid JSON", {}},
                      BrokenFile{"NotAnObject", "[]", "$: expected an object, got array", {}},
                      BrokenFile{
                          "NoList", R"({"achievements": {"id": 1}})", "achievements: expected a list", {}},
                      BrokenFile{"RecordNotAnObject",
                                 R"({"achievements": [{"id": 1}, 5]})",
                                 "achievements[1]: expected an object, got number; left out",
                                 {1}},
                      BrokenFile{"MissingId",
                                 R"({"achievements": [{"title": "A"}, {"id": 2}]})",
                                 "achievements[0].id: missing; left out",
                                 {2}},
                      BrokenFile{"IdNotANumber",
                                 R"({"achievements": [{"id": "1"}, {"id": 2}]})",
                                 "achievements[0].id: expected a whole number, got string; left out",
                                 {2}},
                      BrokenFile{"TakenId",
                                 R"({"achievements": [{"id": 3}, {"id": 3, "title": "again"}]})",
                                 "achievements[1].id: the id 3 is taken",
                                 {3}},
                      BrokenFile{"RewardNotANumber",
                                 R"({"achievements": [{"id": 1}, {"id": 2, "reward": "lots"}]})",
                                 "achievements[1].reward: expected a whole number, got string",
                                 {1, 2}},
                      BrokenFile{"NegativeTarget",
                                 R"({"achievements": [{"id": 1, "target": -4}]})",
                                 "achievements[0].target: must not be negative",
                                 {1}},
                      BrokenFile{"TitleNotText",
                                 R"({"achievements": [{"id": 1, "title": 12}]})",
                                 "achievements[0].title: expected a string, got number",
                                 {1}},
                      BrokenFile{"UnknownField",
                                 R"({"achievements": [{"id": 1, "colour": "red"}]})",
                                 "achievements[0].colour: unknown field",
                                 {1}}),
    [](const auto& info) { return info.param.name; });

TEST(AchievementList, AFieldOfTheWrongKindKeepsItsDefaultAndTheRestOfTheRecord) {
  TempDir dir;
  // Good fields stand on both sides of the faulty reward, so the test shows that reading carries
  // on past it.
  const auto file =
      dir.Write("achievements.json",
                R"({"achievements": [{"id": 2, "title": "BIG RIG", "reward": "lots", "target": 3}]})");
  LogCapture log;
  const std::vector<AchievementRecord> records = AchievementsService::LoadList(file);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].reward, 0);
  EXPECT_EQ(records[0].title, "BIG RIG");
  EXPECT_EQ(records[0].target, 3);
}

// Installs two achievements, 7 counted up to 10 and 2 not counted, and records the service's
// events. The vectors keep arrival order, so a test can check how many events came as well as what
// they carried.
class AchievementsServiceTest : public EngineTest {
 public:
  AchievementsServiceTest() {
    // Install returns a reference, and service_ merely borrows what it refers to. The test that
    // restarts the engine therefore asks AchievementsService::Current() instead.
    service_ =
        &AchievementsService::Install(engine(), {{.id = 7, .title = "TEN DOWN", .target = 10, .reward = 1500},
                                                 {.id = 2, .title = "BIG RIG", .reward = 2000}});
    service_->unlocked.Add([this](const AchievementRecord& a) { unlockedIds.push_back(a.id); });
    service_->progressed.Add(
        [this](const AchievementRecord& a, int count) { counts.emplace_back(a.id, count); });
  }
  AchievementsService& service() { return *service_; }

  std::vector<int> unlockedIds;
  // Pairs of an achievement's id and the total the event reported, not the amount added: adding 3
  // and then 6 gives 3 and 9.
  std::vector<std::pair<int, int>> counts;

 private:
  AchievementsService* service_;
};

TEST_F(AchievementsServiceTest, TheEngineMakesItFromTheListFileOfTheAssetFolder) {
  TempDir assets;
  assets.Write(AchievementsService::kListFile, R"({"achievements": [{"id": 5, "title": "BIG EARNER"}]})");
  Restart(assets.path());
  EXPECT_THAT(Ids(AchievementsService::Current().achievements()), ElementsAre(5));

  TempDir empty;
  Restart(empty.path());
  // The capture starts after the restart, so the expected error has to come from the call of
  // Current() below: the list is read on first use and not while the engine starts.
  LogCapture log;
  EXPECT_THAT(AchievementsService::Current().achievements(), IsEmpty());
  EXPECT_TRUE(log.ContainsError("no list at achievements/achievements.json"));
}

TEST_F(AchievementsServiceTest, CountingToTheTargetUnlocksOnceAndStopsThere) {
  struct Step {
    int add;
    int count;  // stored afterwards
    bool unlocked;
  };
  // The steps build on each other: 3, then 3 + 6 = 9, then 9 + 1 = 10, which reaches the target
  // and unlocks. Adding 5 more is still accepted, but the count stays at 10 instead of rising to
  // 15.
  for (const Step& step : {Step{3, 3, false}, Step{6, 9, false}, Step{1, 10, true}, Step{5, 10, true}}) {
    EXPECT_TRUE(service().AddProgress(7, step.add));
    // Prefs is read directly to pin down the key names. They are the form in which progress is
    // saved, so a renamed key would lose what players have already stored.
    EXPECT_EQ(Prefs::GetInt("Progress7"), step.count) << "after adding " << step.add;
    EXPECT_EQ(service().Progress(7), step.count);
    EXPECT_FLOAT_EQ(service().ProgressFraction(7), step.count / 10.0f);
    EXPECT_EQ(service().IsUnlocked(7), step.unlocked);
    EXPECT_EQ(Prefs::GetInt("isUnlocked7"), step.unlocked ? 1 : 0);
  }
  EXPECT_THAT(unlockedIds, ElementsAre(7)) << "one unlock event";
  EXPECT_THAT(counts, ElementsAre(std::pair(7, 3), std::pair(7, 9), std::pair(7, 10)))
      << "no event once the target stands";
  // Reaching the target unlocks but does not claim; claiming is a separate flag, set by
  // SetClaimed().
  EXPECT_FALSE(service().IsClaimed(7));
}

TEST_F(AchievementsServiceTest, ProgressThatCannotCountIsRefusedAndLogged) {
  struct Refused {
    int id, count;
    std::string error;
  };
  // Each case is refused for a reason of its own: 2 has no target, an amount of 0 adds nothing,
  // and 99 is not in the list.
  for (const Refused& r : {Refused{2, 1, "is not counted"}, Refused{7, 0, "progress of 0 for 7 ignored"},
                           Refused{99, 1, "no achievement 99"}}) {
    // A capture for each case keeps an earlier error from satisfying a later check.
    LogCapture log;
    EXPECT_FALSE(service().AddProgress(r.id, r.count)) << r.error;
    EXPECT_TRUE(log.ContainsError(r.error)) << r.error;
  }
  // A refused call must leave nothing behind, neither a count nor an event.
  EXPECT_EQ(service().Progress(7), 0);
  EXPECT_THAT(unlockedIds, IsEmpty());
  EXPECT_THAT(counts, IsEmpty());
}

TEST_F(AchievementsServiceTest, UnlockingAndClaimingAreStoredUnderTheirIds) {
  EXPECT_TRUE(service().Unlock(2));
  // The repeat returns true as well, so the result says that the achievement is unlocked, not that
  // this call unlocked it.
  EXPECT_TRUE(service().Unlock(2));
  EXPECT_THAT(unlockedIds, ElementsAre(2)) << "the event comes the first time only";
  EXPECT_EQ(Prefs::GetInt("isUnlocked2"), 1);
  EXPECT_FLOAT_EQ(service().ProgressFraction(2), 1.0f) << "an unlocked achievement that is not counted";

  service().SetClaimed(2, true);
  EXPECT_EQ(Prefs::GetInt("isAchievementClaimed2"), 1);
  EXPECT_TRUE(service().IsClaimed(2));
  service().SetUnlocked(2, false);
  // The default of -1 tells a stored 0 from a missing key: locking again writes 0 and does not
  // remove the entry.
  EXPECT_EQ(Prefs::GetInt("isUnlocked2", -1), 0);
  EXPECT_FALSE(service().IsUnlocked(2));

  LogCapture log;
  EXPECT_FALSE(service().Unlock(99));
  EXPECT_TRUE(log.ContainsError("no achievement 99"));
  // An unknown id must not reach the store, or entries would gather for achievements that are not
  // in the list.
  EXPECT_FALSE(Prefs::HasKey("isUnlocked99"));
}

// The list view over a row template of its own: the engine's plain row, no game code.
class AchievementListViewTest : public EngineTest {
 public:
  // Assets() runs before the base class is constructed, because the engine needs the folder from
  // the start. It can do so only because it is static and touches no member.
  AchievementListViewTest() : EngineTest(Assets()) {
    std::vector<AchievementRecord> records;
    // The ids 10 to 50 differ from the positions 0 to 4 and from the numbers in the titles, so
    // mistaking one for another shows up. Only the first achievement is counted, to a target of 4.
    for (int id = 1; id <= 5; ++id)
      records.push_back({.id = id * 10,
                         .title = "A" + std::to_string(id),
                         .lockedIcon = "icons/locked.png",
                         .unlockedIcon = "icons/unlocked.png",
                         .target = id == 1 ? 4 : 0,
                         .reward = id * 100});
    service_ = &AchievementsService::Install(engine(), records);
    Scene& scene = world().CreateScene("Menu", false);
    ContentLoader loader(world(), engine().resources());
    // Two columns and one row make two places a page, so the five achievements need three pages.
    // The list finds its label and buttons by full path, and the buttons turn pages by naming the
    // list's operations in onClick.
    EXPECT_TRUE(loader.BuildObjects(scene, Json::parse(R"([
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Panel", "components": [
           {"type": "AchievementList", "rowPrefab": "Row", "columns": 2, "rowsPerPage": 1, "spacing": [20, 10],
            "pageLabel": "Canvas/Panel/Page", "previousPageButton": "Canvas/Panel/Previous",
            "nextPageButton": "Canvas/Panel/Next"}],
         "children": [
          {"name": "Grid", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0],
             "pivot": [0, 0], "sizeDelta": [420, 100], "anchoredPosition": [0, 0]}]},
          {"name": "Page", "components": [{"type": "Text"}]},
          {"name": "Previous", "components": [{"type": "Image"}, {"type": "Button",
             "onClick": [{"target": "Canvas/Panel", "component": "AchievementList", "op": "PreviousPage"}]}]},
          {"name": "Next", "components": [{"type": "Image"}, {"type": "Button",
             "onClick": [{"target": "Canvas/Panel", "component": "AchievementList", "op": "NextPage"}]}]}]}]}
    ])"),
                                    "menu"));
    // The scene is activated only once its whole tree stands, including the label and buttons that
    // the list refers to by path.
    world().ActivateScene(scene);
    world().SetActiveScene(scene);
  }

  static std::filesystem::path Assets() {
    // Being static, the folder is made once, shared by the tests of a run and kept until the
    // process ends, so it outlasts the engines that read from it.
    static const TempDir dir("achievement-list");
    // The item's paths begin with the prefab's own name: Row/Header is the child Header of the row
    // itself.
    dir.Write("prefabs/Row.json", R"({"name": "Row", "components": [
        {"type": "AchievementListItem", "header": "Row/Header", "state": "Row/State", "icon": "Row/Icon",
         "progressBar": "Row/Bar", "rewardText": "Row/Reward"}],
      "children": [{"name": "Header", "components": [{"type": "Text"}]},
                   {"name": "State", "components": [{"type": "Text"}]},
                   {"name": "Reward", "components": [{"type": "Text"}]},
                   {"name": "Icon", "components": [{"type": "Image"}]},
                   {"name": "Bar", "components": [{"type": "Slider"}]}]})");
    // Both icons are copies of one picture. That is enough, because the tests tell them apart by
    // source path and not by content.
    for (const char* picture : {"icons/locked.png", "icons/unlocked.png"}) {
      std::filesystem::create_directories(dir.path() / "icons");
      // From the second test on the files are already there, and copy_file throws on an existing
      // target unless it is told to overwrite.
      std::filesystem::copy_file(GameAssets() / "achievements/icons/coin.png", dir.path() / picture,
                                 std::filesystem::copy_options::overwrite_existing);
    }
    return dir.path();
  }

  AchievementList& list() {
    return *world().Find("Canvas")->transform().Find("Panel")->gameObject().GetComponent<AchievementList>();
  }
  // The path is relative to the Canvas, as in "Panel/Grid", whereas Ui::Click and the JSON take it
  // from "Canvas" on. The object must exist, since the result of the search is dereferenced
  // directly.
  GameObject& Object(const std::string& path) {
    return world().Find("Canvas")->transform().Find(path)->gameObject();
  }
  void Fill() { list().Fill(Object("Panel/Grid")); }
  // Rows of the other pages exist but are inactive, so filtering on activeInHierarchy leaves the
  // titles of the current page in list order.
  std::vector<std::string> ShownTitles() {
    std::vector<std::string> titles;
    for (const auto& row : list().rows())
      if (row->gameObject().activeInHierarchy()) titles.push_back(row->header->text);
    return titles;
  }
  AchievementsService& service() { return *service_; }

 private:
  AchievementsService* service_;
};

TEST_F(AchievementListViewTest, FillsTheContainerWithARowPerAchievementInTheGridOfAPage) {
  Fill();
  // Rows are made for all achievements at once, and turning pages only changes which are active: 5
  // rows at 2 a page give 3 pages, the last with a single row.
  ASSERT_EQ(list().rows().size(), 5u);
  EXPECT_EQ(Object("Panel/Grid").transform().childCount(), 5u);
  EXPECT_EQ(list().pageCount(), 3);
  EXPECT_THAT(ShownTitles(), ElementsAre("A1", "A2"));
  // Two cells across the 420 x 100 container, 20 apart.
  const Rect first = ComputeRect(list().rows()[0]->gameObject());
  const Rect second = ComputeRect(list().rows()[1]->gameObject());
  // Each cell gets its share of the container less one full spacing: 420 / 2 - 20 = 190 wide and
  // 100 / 1 - 10 = 90 high. The step from one cell to the next is then 190 + 20 = 210.
  EXPECT_FLOAT_EQ(first.width, 190);
  EXPECT_FLOAT_EQ(first.height, 90);
  EXPECT_FLOAT_EQ(second.x - first.x, 210);
  EXPECT_FLOAT_EQ(second.y, first.y);
  // The object is named after the achievement's id, 20, not after its position in the list.
  EXPECT_EQ(list().rows()[1]->gameObject().name(), "Achievement20");

  Fill();
  EXPECT_EQ(list().rows().size(), 5u) << "filling again keeps the rows";
  // Counted again after a frame, so that rows added or removed with a delay would show up too.
  Frames(1);
  EXPECT_EQ(Object("Panel/Grid").transform().childCount(), 5u);
}

TEST_F(AchievementListViewTest, PagesForwardAndBackWithinTheList) {
  Fill();
  // A page turn and what must be seen after it. The steps share one list, so each starts on the
  // page where the one before it ended.
  struct Page {
    std::function<void()> turn;
    std::vector<std::string> titles;
    std::string label;
    bool previous, next;  // interactable
  };
  // The first step turns nothing and checks the state after Fill(). The fourth calls NextPage()
  // directly, because the Next button is no longer interactable on the last page; the list itself
  // has to stay at 3/3.
  const std::vector<Page> pages = {
      {[] {}, {"A1", "A2"}, "1/3", false, true},
      {[] { Ui::Click("Canvas/Panel/Next"); }, {"A3", "A4"}, "2/3", true, true},
      {[] { Ui::Click("Canvas/Panel/Next"); }, {"A5"}, "3/3", true, false},
      {[this] { list().NextPage(); }, {"A5"}, "3/3", true, false},
      {[] { Ui::Click("Canvas/Panel/Previous"); }, {"A3", "A4"}, "2/3", true, true},
  };
  for (std::size_t i = 0; i < pages.size(); ++i) {
    pages[i].turn();
    EXPECT_EQ(ShownTitles(), pages[i].titles) << "step " << i;
    EXPECT_EQ(Object("Panel/Page").GetComponent<Text>()->text, pages[i].label) << "step " << i;
    EXPECT_EQ(Object("Panel/Previous").GetComponent<Button>()->interactable, pages[i].previous) << i;
    EXPECT_EQ(Object("Panel/Next").GetComponent<Button>()->interactable, pages[i].next) << i;
  }
}

TEST_F(AchievementListViewTest, ASinglePageHidesThePageControls) {
  // Two columns by three rows give six places, enough for the five achievements. It is set before
  // Fill(), so that the pages are laid out with it.
  list().rowsPerPage = 3;
  Fill();
  EXPECT_EQ(list().pageCount(), 1);
  EXPECT_EQ(ShownTitles().size(), 5u);
  for (const char* control : {"Panel/Page", "Panel/Previous", "Panel/Next"})
    EXPECT_FALSE(Object(control).activeSelf()) << control;
}

TEST_F(AchievementListViewTest, ARowShowsItsStateAndFollowsItsAchievementWhileShown) {
  Fill();
  // These references are kept across the service calls below, so the rows have to change in place
  // and not be replaced.
  AchievementListItem& counted = *list().rows()[0];
  AchievementListItem& plain = *list().rows()[1];
  EXPECT_EQ(counted.state->text, "locked 0/4");
  EXPECT_EQ(counted.state->color, AchievementListItem::kLockedColour);
  EXPECT_EQ(counted.rewardText->text, "100");
  EXPECT_EQ(counted.icon->picture->source(), engine().resources().FindAsset("icons/locked.png").string());
  EXPECT_TRUE(counted.progressBar->gameObject().activeSelf());
  EXPECT_EQ(plain.state->text, "locked");
  EXPECT_FALSE(plain.progressBar->gameObject().activeSelf()) << "no bar for an achievement not counted";

  // Neither Fill() nor a frame runs between this call and the checks, so the row must follow
  // within the call itself. A count of 3 out of 4 puts the bar at 0.75.
  service().AddProgress(10, 3);
  EXPECT_EQ(counted.state->text, "locked 3/4");
  EXPECT_FLOAT_EQ(counted.progressBar->value, 0.75f);
  // 3 + 1 reaches the target of 4, which unlocks the first achievement without a call of Unlock().
  // The second has no target and has to be unlocked explicitly.
  service().AddProgress(10, 1);
  service().Unlock(20);
  EXPECT_EQ(counted.state->text, "unlocked 4/4");
  EXPECT_EQ(counted.state->color, AchievementListItem::kUnlockedColour);
  EXPECT_EQ(counted.icon->picture->source(), engine().resources().FindAsset("icons/unlocked.png").string());
  EXPECT_EQ(plain.state->text, "unlocked");
}

}  // namespace
}  // namespace truck::testing
