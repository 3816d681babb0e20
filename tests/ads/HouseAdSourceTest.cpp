/*
 * Checks which offer the house ad source makes and how it is dressed for each ad format. A test
 * stores the player's progress first, builds the source on the engine's queue, and calls Load; the
 * answer arrives during a later frame, so Await keeps running frames. Trucks for sale and the next
 * locked level are the offers, and when neither is left the opened levels are offered again.
 * Repeated loads move on through the offers.
 */
#include <gmock/gmock.h>

#include <chrono>
#include <map>
#include <thread>

#include "ads/HouseAdSource.h"
#include "core/ProgressStore.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

using ::testing::UnorderedElementsAre;

// Levels count from 0 here, so 29 is the thirtieth; with it unlocked no level is left to promote.
constexpr int kLastLevel = 29;

class HouseAdSourceTest : public EngineTest {
 public:
  // Shared between the test and the callback, so an answer still has somewhere to go if the test
  // has dropped its own pointer.
  struct Answer {
    bool arrived = false;
    std::optional<AdCreative> creative;
    std::string error;
  };

  std::shared_ptr<Answer> Load(HouseAdSource& house, AdFormat format, int width = 0, int height = 0) {
    auto answer = std::make_shared<Answer>();
    house.Load(AdRequest{format, width, height},
               [answer](std::optional<AdCreative> creative, std::string error) {
                 answer->arrived = true;
                 answer->creative = std::move(creative);
                 answer->error = std::move(error);
               });
    return answer;
  }
  // Frames until the answer arrives; pictures are drawn on a worker.
  bool Await(const Answer& answer) {
    // Each round takes at least a millisecond, so a missing answer fails after 5 s or somewhat
    // more instead of hanging.
    for (int i = 0; i < 5000 && !answer.arrived; ++i) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return answer.arrived;
  }
  // The player owns every truck but those given, and has opened every level up to `levelsUnlocked`.
  static void Progress(std::vector<int> forSale, int levelsUnlocked) {
    // Ownership is only added: trucks 1 to 9 outside `forSale` become owned, and truck 0 is left
    // alone.
    for (int truck = 1; truck <= 9; ++truck)
      if (std::find(forSale.begin(), forSale.end(), truck) == forSale.end())
        ProgressStore::SetTruckOwned(truck);
    ProgressStore::SetLevelsUnlocked(levelsUnlocked);
  }

  HouseAdSettings settings;
};

TEST_F(HouseAdSourceTest, ATruckForSaleIsPromotedWithItsNameAndShowroomPrice) {
  // With truck 3 the one thing on offer, the promoted ad is certain and its text can be compared
  // word for word.
  Progress({3}, kLastLevel);
  HouseAdSource house(settings, engine().queue());
  const auto answer = Load(house, AdFormat::Interstitial);
  EXPECT_FALSE(answer->arrived) << "never inside Load";
  ASSERT_TRUE(Await(*answer));
  ASSERT_TRUE(answer->creative) << answer->error;
  const AdCreative& ad = *answer->creative;
  EXPECT_EQ(ad.source, "house");
  EXPECT_EQ(ad.id, "truck-3");
  EXPECT_EQ(ad.title, "THE TIPPER");
  EXPECT_EQ(ad.message, "Yours for 18,000 coins in the showroom.");
  EXPECT_EQ(ad.callToAction, "SEE TRUCK");
  ASSERT_NE(ad.picture, nullptr);
  EXPECT_EQ(ad.width, HouseAdSource::kPictureWidth);
  EXPECT_EQ(ad.height, HouseAdSource::kPictureHeight);
}

TEST_F(HouseAdSourceTest, TheNextLockedLevelIsPromotedWithThePlayersOwnTruck) {
  // Levels up to index 4 are open, so the next is index 5: the id counts from 0 (level-5), while
  // the texts count from 1 (LEVEL 6, after completing level 5).
  Progress({}, 4);
  ProgressStore::SetCurrentTruck(6);
  HouseAdSource house(settings, engine().queue());
  const auto answer = Load(house, AdFormat::Rewarded);
  ASSERT_TRUE(Await(*answer));
  ASSERT_TRUE(answer->creative) << answer->error;
  EXPECT_EQ(answer->creative->id, "level-5");
  EXPECT_EQ(answer->creative->title, "LEVEL 6 IS WAITING");
  EXPECT_EQ(answer->creative->message, "Complete level 5 to open the next mission.");
  EXPECT_EQ(answer->creative->callToAction, "PLAY NOW");
  EXPECT_NE(answer->creative->picture, nullptr);
}

TEST_F(HouseAdSourceTest, ATruckThePlayerOwnsIsNeverPromoted) {
  Progress({2, 4, 6, 8}, kLastLevel);
  HouseAdSource house(settings, engine().queue());
  std::vector<std::string> promoted;
  // Eight loads over four trucks make two rounds, so each truck has to appear exactly twice; the
  // order is left open.
  for (int i = 0; i < 8; ++i) {
    const auto answer = Load(house, AdFormat::Banner, 320, 50);
    ASSERT_TRUE(Await(*answer));
    ASSERT_TRUE(answer->creative) << answer->error;
    promoted.push_back(answer->creative->id);
  }
  EXPECT_THAT(promoted, UnorderedElementsAre("truck-2", "truck-2", "truck-4", "truck-4", "truck-6", "truck-6",
                                             "truck-8", "truck-8"))
      << "the offers in turn, none of them owned";
}

TEST_F(HouseAdSourceTest, WithEveryTruckOwnedAndEveryLevelOpenTheLevelsAreOfferedAgainInTurn) {
  // No truck for sale and no locked level leave just the replays, whose ids count up from level 0.
  Progress({}, kLastLevel);
  HouseAdSource house(settings, engine().queue());
  std::vector<std::string> offered;
  for (int i = 0; i < 2; ++i) {
    const auto answer = Load(house, AdFormat::Rewarded);
    ASSERT_TRUE(Await(*answer));
    ASSERT_TRUE(answer->creative) << answer->error;
    EXPECT_THAT(answer->creative->title, ::testing::EndsWith("AGAIN?"));
    EXPECT_TRUE(answer->creative->picture) << "pictured with the player's truck";
    offered.push_back(answer->creative->id);
  }
  EXPECT_THAT(offered, ::testing::ElementsAre("replay-0", "replay-1"));
}

// In the banner row the duration and skip offset are fillers that the test does not compare.
struct FormatCase {
  const char* name;
  AdFormat format;
  double duration;
  std::optional<double> skipOffset;
  bool picture;
  int width, height;
};

class Formats : public HouseAdSourceTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(Formats, EachFormatRunsAsTheSettingsSay) {
  const FormatCase& c = GetParam();
  settings.rewardedSeconds = 12;
  settings.interstitialSeconds = 6;
  settings.interstitialSkipAfter = 3;
  Progress({7}, kLastLevel);
  HouseAdSource house(settings, engine().queue());
  // Full-screen requests carry no size and get the 960x540 of the house picture; a banner takes
  // the size asked for.
  const auto answer =
      Load(house, c.format, c.format == AdFormat::Banner ? 320 : 0, c.format == AdFormat::Banner ? 50 : 0);
  ASSERT_TRUE(Await(*answer));
  ASSERT_TRUE(answer->creative) << answer->error;
  const AdCreative& ad = *answer->creative;
  if (c.format != AdFormat::Banner) {
    EXPECT_EQ(ad.duration, c.duration);
    EXPECT_EQ(ad.skipOffset, c.skipOffset);
  }
  EXPECT_EQ(ad.picture != nullptr, c.picture);
  EXPECT_EQ(ad.width, c.width);
  EXPECT_EQ(ad.height, c.height);
  EXPECT_NE(ad.background, AdCreative{}.background) << "the promoted truck's colour";
}

INSTANTIATE_TEST_SUITE_P(
    Creatives, Formats,
    ::testing::Values(FormatCase{"Interstitial", AdFormat::Interstitial, 6, 3, true, 960, 540},
                      FormatCase{"Rewarded", AdFormat::Rewarded, 12, std::nullopt, true, 960, 540},
                      FormatCase{"Banner", AdFormat::Banner, 0, std::nullopt, false, 320, 50}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HouseAdSourceTest, ATrucksPictureIsDrawnOnceAndShared) {
  Progress({5}, kLastLevel);
  HouseAdSource house(settings, engine().queue());
  const auto first = Load(house, AdFormat::Interstitial);
  const auto second = Load(house, AdFormat::Rewarded);  // asked while the first is still being drawn
  ASSERT_TRUE(Await(*first));
  ASSERT_TRUE(Await(*second));
  const auto third = Load(house, AdFormat::Interstitial);
  ASSERT_TRUE(Await(*third));
  // The pointers are compared, not the pixels, so equality means that one picture object serves
  // all three loads.
  EXPECT_EQ(first->creative->picture, second->creative->picture);
  EXPECT_EQ(first->creative->picture, third->creative->picture);
}

TEST_F(HouseAdSourceTest, ASourceGoneBeforeItsPictureIsDrawnNeverAnswers) {
  Progress({5}, kLastLevel);
  auto house = std::make_unique<HouseAdSource>(settings, engine().queue());
  const auto answer = Load(*house, AdFormat::Interstitial);
  house.reset();  // waits for the drawing
  // Ten frames give anything left on the queue the chance to run; it must not reach the callback
  // once the source is gone.
  Frames(10);
  EXPECT_FALSE(answer->arrived);
}

}  // namespace
}  // namespace truck::testing
