/*
 * Drives the banner component against the banner network with scripted sources, and reads the
 * outcome from the network's own list of banners. A test registers a source, builds the "Ads"
 * object with a switches document, sets what it wants on the components, and runs frames until the
 * wanted banners have loaded. Requesting, hiding, showing and destroying are then checked without
 * a frame in between, so they must act at once. The size test needs no engine, since it only maps
 * numbers to SDK sizes.
 */
#include <gmock/gmock.h>

#include "ads/AdsFixture.h"
#include "ads/BannerAds.h"
#include "platform/log/Log.h"
#include "platform/sdk/BannerNetwork.h"

namespace truck::testing {
namespace {

class BannerAdsTest : public AdsTest {
 public:
  BannerAdsTest() : bannerSource("banners") {
    AdCreative banner;
    banner.title = "A banner";
    bannerSource.FillWith(banner);
  }
  void AddBannerSource() {
    // The network owns a copy while the member stays in the test's hands; the copy follows what is
    // set on the member afterwards, as the readiness test needs.
    BannerNetwork::Current().AddSource(std::make_unique<ScriptedAdSource>(bannerSource));
  }
  // Banners switched on; the network reports its adapters before the switches arrive.
  void StartBanners() {
    // Registered before any frame runs, so the source is in place when the components start.
    AddBannerSource();
    MakeAds(SwitchDocument({SwitchEntry({{"ShowBannerAdsFlag", true}})}));
  }
  std::vector<BannerNetwork::BannerState> Banners() { return BannerNetwork::Current().banners(); }
  // The count is compared first because all_of holds on an empty list. It must match exactly: with
  // one banner too many the wait runs to its frame limit and returns false.
  bool UntilLoaded(std::size_t count) {
    return FramesUntil([&] {
      const auto banners = Banners();
      return banners.size() == count &&
             std::all_of(banners.begin(), banners.end(), [](const auto& b) { return b.loaded; });
    });
  }

  ScriptedAdSource bannerSource;
};

// Readiness does not hang on the banner switch, which is off in this document. The adapter that
// cannot serve banners is logged as not ready, and the other alone turns networkReady on.
TEST_F(BannerAdsTest, TheNetworkIsReadyOnceAnAdapterReportsReady) {
  LogCapture log;
  AddBannerSource();
  bannerSource.SetServes(AdFormat::Banner, false);
  BannerNetwork::Current().AddSource(std::make_unique<ScriptedAdSource>("second"));
  MakeAds(SwitchDocument({SwitchEntry()}));
  ASSERT_TRUE(FramesUntil([] { return BannerAds::networkReady.load(); }));
  EXPECT_TRUE(log.Contains("Adapter: banners not ready."));
  EXPECT_TRUE(log.Contains("Adapter: second is initialized."));
}

// A single size and position are given even for the dual case, where the expected 320x50 corners
// show that they are ignored. The expected banners stand in the order the network lists them.
struct LayoutCase {
  const char* name;
  AdController::BannerCount count;
  BannerAds::Size singleSize;
  BannerPosition singlePosition;
  std::vector<std::tuple<std::string, int, int, BannerPosition>> banners;  // unit, width, height, where
};

class Layout : public BannerAdsTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(Layout, BannersAreRequestedInTheLayoutOfTheBannerCount) {
  const LayoutCase& c = GetParam();
  StartBanners();
  // MakeAds has only created the components, so these fields are set before the first frame and
  // thus before the banners are requested.
  controller->bannerCount = c.count;
  banners->firstUnitId = "first";
  banners->secondUnitId = "second";
  banners->singleSize = c.singleSize;
  banners->singlePosition = c.singlePosition;
  ASSERT_TRUE(UntilLoaded(c.banners.size()));
  const auto shown = Banners();
  for (std::size_t i = 0; i < c.banners.size(); ++i) {
    const auto& [unit, width, height, position] = c.banners[i];
    SCOPED_TRACE(unit);
    EXPECT_EQ(shown[i].unitId, unit);
    EXPECT_EQ(shown[i].size.width, width);
    EXPECT_EQ(shown[i].size.height, height);
    EXPECT_EQ(shown[i].position, position);
    EXPECT_TRUE(shown[i].visible) << "a loaded banner shows itself";
  }
}

INSTANTIATE_TEST_SUITE_P(Requests, Layout,
                         ::testing::Values(LayoutCase{"TwoStandardBannersInTheTopCorners",
                                                      AdController::BannerCount::Dual,
                                                      BannerAds::Size::MediumRectangle,
                                                      BannerPosition::Bottom,
                                                      {{"first", 320, 50, BannerPosition::TopRight},
                                                       {"second", 320, 50, BannerPosition::TopLeft}}},
                                           LayoutCase{"OneMediumRectangleAtTheBottom",
                                                      AdController::BannerCount::Single,
                                                      BannerAds::Size::MediumRectangle,
                                                      BannerPosition::Bottom,
                                                      {{"first", 300, 250, BannerPosition::Bottom}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BannerAdsTest, ASecondRequestReplacesTheBannersOfTheFirst) {
  StartBanners();
  ASSERT_TRUE(UntilLoaded(2));
  const auto before = Banners();
  // The list is read again with no frame in between, so the old pair must be gone by the time this
  // call returns.
  banners->RequestBanners();
  const auto after = Banners();
  ASSERT_EQ(after.size(), 2u) << "never more than two banners";
  for (const auto& banner : after)
    for (const auto& old : before) EXPECT_NE(banner.id, old.id);
}

TEST_F(BannerAdsTest, ShowHideAndDestroyReachBothBannersThroughTheController) {
  StartBanners();
  ASSERT_TRUE(UntilLoaded(2));
  const auto visible = [&] {
    int count = 0;
    for (const auto& banner : Banners()) count += banner.visible;
    return count;
  };
  controller->HideBanners();
  EXPECT_EQ(visible(), 0);
  controller->ShowBanners();
  EXPECT_EQ(visible(), 2);
  controller->DestroyBanners();
  EXPECT_TRUE(Banners().empty());
  controller->ShowBanners();  // nothing left to show: no error
  EXPECT_TRUE(Banners().empty());
}

TEST(BannerSizes, EachSizeNumberNamesTheSdkSizeAndAnyOtherIsTheSmartBanner) {
  // A row is number, width, height, full width. A width of 0 goes with fullWidth; 7 has no size of
  // its own and must give the same as 1.
  const std::vector<std::tuple<int, int, int, bool>> cases = {{0, 320, 50, false},  {1, 0, 50, true},
                                                              {2, 300, 250, false}, {3, 468, 60, false},
                                                              {4, 728, 90, false},  {7, 0, 50, true}};
  for (const auto& [number, width, height, fullWidth] : cases) {
    const BannerSize size = BannerAds::SizeOf(static_cast<BannerAds::Size>(number));
    EXPECT_EQ(size.width, width) << number;
    EXPECT_EQ(size.height, height) << number;
    EXPECT_EQ(size.fullWidth, fullWidth) << number;
  }
}

}  // namespace
}  // namespace truck::testing
