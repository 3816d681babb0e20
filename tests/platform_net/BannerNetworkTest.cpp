// The banner SDK stand-in: banners at their screen positions on a canvas of their own, filled through the
// waterfall, shown, hidden, replaced and destroyed, and the adapters reported at initialisation.
#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <thread>

#include "platform/sdk/BannerNetwork.h"
#include "platform/sdk/ScriptedAdSource.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"
#include "platform_net/AdTestSupport.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

using BannerId = BannerNetwork::BannerId;

// A banner without a picture, so its texts are drawn on the background colour.
AdCreative HouseBanner(std::string title) {
  AdCreative banner;
  banner.title = std::move(title);
  banner.message = "Tap to play";
  banner.clickUrl = "https://example.com/banner";
  banner.background = {0.9f, 0.4f, 0.1f, 1};
  return banner;
}

class Banners : public EngineTest {
 protected:
  Banners() { AddHouse(); }
  // A house source that fills every banner, answering through the current engine.
  void AddHouse() {
    // Called again after every Restart, because the new engine has no sources. The network gets a
    // copy, and the test keeps this one to script later answers and to read the last request,
    // which works because copies share their state.
    house = std::make_unique<ScriptedAdSource>("house");
    house->FillWith(HouseBanner("Harbour Haul"));
    network().AddSource(std::make_unique<ScriptedAdSource>(*house));
  }
  BannerNetwork& network() { return engine().System<BannerNetwork>(); }
  BannerId Loaded(BannerSize size, BannerPosition position) {
    // The unit is named after the number of the position, so banners at different positions get
    // different units.
    const BannerId id =
        network().CreateBanner("unit-" + std::to_string(static_cast<int>(position)), size, position);
    network().Load(id);
    Frames(2);
    return id;
  }
  BannerNetwork::BannerState State(BannerId id) {
    // An unknown id marks the test as failed and gives a default state, so the remaining checks
    // still run.
    for (const auto& state : network().banners())
      if (state.id == id) return state;
    ADD_FAILURE() << "no banner " << id;
    return {};
  }
  // Null when the banner has no visible view: not loaded, hidden or destroyed. The tests use that
  // as the sign that nothing is on screen. With a part it looks for a child, such as "Title".
  GameObject* View(BannerId id, const std::string& part = {}) {
    return world().Find("Banners/Banner" + std::to_string(id) + (part.empty() ? "" : "/" + part));
  }

  std::unique_ptr<ScriptedAdSource> house;
};

struct ScreenCase {
  glm::vec2 screen;
  float scale;  // the game canvases' scale at that size
};

TEST_F(Banners, TwoStandardBannersSitInTheTopCornersScaledLikeTheGameCanvases) {
  // The scales fit the square root of the width and height ratios to 1280 by 720, multiplied: 1024
  // by 768 gives 0.8 and 1.0667, so about 0.9238. At 1.5 the margin is 12 pixels and a banner is
  // 480 by 75.
  const ScreenCase cases[] = {{{1280, 720}, 1}, {{1920, 1080}, 1.5f}, {{1024, 768}, 0.9238f}};
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(c.screen.x);
    Restart(GameAssets());
    AddHouse();
    engine().System<UiSystem>().SetScreenSize(c.screen);
    const BannerId left = Loaded(BannerSize::Standard(), BannerPosition::TopLeft);
    const BannerId right = Loaded(BannerSize::Standard(), BannerPosition::TopRight);

    const Rect a = State(left).screenRect, b = State(right).screenRect;
    const float margin = 8 * c.scale, near = 0.05f;
    EXPECT_NEAR(a.x, margin, near);
    EXPECT_NEAR(a.y, margin, near);
    EXPECT_NEAR(b.x + b.width, c.screen.x - margin, near);
    EXPECT_NEAR(b.y, margin, near);
    for (const Rect& r : {a, b}) {
      EXPECT_NEAR(r.width, 320 * c.scale, near);
      EXPECT_NEAR(r.height, 50 * c.scale, near);
    }
    EXPECT_LT(a.x + a.width, b.x) << "side by side, apart";
    EXPECT_TRUE(State(left).visible && State(right).visible);
    // The source is asked for the size in canvas units, 320 by 50, whatever the scale on screen.
    EXPECT_EQ(house->lastRequest()->width, 320);
    EXPECT_EQ(house->lastRequest()->height, 50);

    // Over the game's canvases, under the full-screen ads.
    const Canvas* canvas = CanvasOf(*View(left));
    ASSERT_NE(canvas, nullptr);
    EXPECT_GT(canvas->sortOrder, 0);
    EXPECT_LT(canvas->sortOrder, 1000);
    EXPECT_EQ(canvas->gameObject().scene(), &world().persistentScene());
  }
}

TEST_F(Banners, AFullWidthBannerSpansTheScreenAndIsAskedForAtThatWidth) {
  engine().System<UiSystem>().SetScreenSize({1600, 720});
  const BannerId id = Loaded(BannerSize::Smart(), BannerPosition::Bottom);
  const Rect r = State(id).screenRect;
  // A full-width banner has no side margins, and its lower edge touches the bottom of the screen.
  EXPECT_FLOAT_EQ(r.x, 0);
  EXPECT_FLOAT_EQ(r.width, 1600);
  EXPECT_NEAR(r.y + r.height, 720, 1e-3);
  const float scale = CanvasOf(*View(id))->scaleFactor();
  // The width asked for is the screen width in canvas units, rounded: at a scale of about 1.118,
  // 1600 pixels become 1431.
  EXPECT_EQ(house->lastRequest()->width, static_cast<int>(std::lround(1600 / scale)));
}

TEST_F(Banners, AHouseBannerShowsItsTextsOnItsColourAndAPictureBannerItsPicture) {
  const BannerId id = Loaded(BannerSize::Standard(), BannerPosition::Top);
  EXPECT_EQ(State(id).source, "house");
  EXPECT_EQ(View(id)->GetComponent<Image>()->color, HouseBanner("").background);
  EXPECT_EQ(View(id, "Title")->GetComponent<Text>()->text, "Harbour Haul");
  EXPECT_EQ(View(id, "Message")->GetComponent<Text>()->text, "Tap to play");
  EXPECT_EQ(View(id, "Picture"), nullptr);

  // A second load replaces the creative.
  AdCreative picture;
  picture.picture = SolidPicture(320, 50);
  // Changes the answer of the source already in the network. The loaded banner keeps its old
  // creative until the next Load.
  house->FillWith(picture);
  network().Load(id);
  Frames(2);
  ASSERT_NE(View(id, "Picture"), nullptr);
  EXPECT_EQ(View(id, "Picture")->GetComponent<Image>()->picture, picture.picture);
  EXPECT_EQ(View(id, "Title"), nullptr);
  EXPECT_EQ(View(id, "Message"), nullptr);

  // The picture creative has no click address, so the click finds the banner but must not open
  // anything.
  ASSERT_TRUE(Ui::Click("Banners/Banner" + std::to_string(id)));
  EXPECT_TRUE(engine().app().openedUrls().empty()) << "no address, nothing opened";
}

TEST_F(Banners, HiddenBannersAreNotDrawnAndDestroyedOnesAreGone) {
  const BannerId first = Loaded(BannerSize::Standard(), BannerPosition::TopLeft);
  const BannerId second = Loaded(BannerSize::Standard(), BannerPosition::TopRight);
  // Reached through the second banner, which stays visible and alive throughout, whereas the first
  // cannot be found once it is hidden.
  const Canvas& canvas = *CanvasOf(*View(second));
  const auto drawn = [&] {
    std::vector<std::string> names;
    ForEachLaidOut(canvas, [&](GameObject& o, const Rect&) {
      // Keeps the banner objects alone: "Banners" is the root that holds them, and the children
      // have names such as "Title".
      if (o.name().starts_with("Banner") && o.name() != "Banners") names.push_back(o.name());
    });
    return names;
  };
  network().Hide(first);
  EXPECT_EQ(View(first), nullptr);
  EXPECT_EQ(drawn(), std::vector<std::string>{"Banner" + std::to_string(second)});
  EXPECT_FALSE(State(first).visible);
  // Hiding keeps the loaded creative, so Show brings the banner back without another Load.
  EXPECT_TRUE(State(first).loaded);
  network().Show(first);
  EXPECT_NE(View(first), nullptr);

  ASSERT_TRUE(Ui::Click("Banners/Banner" + std::to_string(first)));
  EXPECT_EQ(engine().app().openedUrls(), std::vector<std::string>{"https://example.com/banner"});

  network().Destroy(first);
  Frames(1);
  ASSERT_EQ(network().banners().size(), 1u);
  EXPECT_EQ(network().banners()[0].id, second);
  EXPECT_EQ(drawn(), std::vector<std::string>{"Banner" + std::to_string(second)});
  LogCapture log;
  // An id whose banner is destroyed is answered with a logged error.
  network().Show(first);
  EXPECT_TRUE(log.ContainsError("does not exist"));
}

TEST_F(Banners, ABannerThatFailsToLoadDoesNotAppear) {
  house->FailNext(1, "no campaign");
  const BannerId id = network().CreateBanner("unit", BannerSize::MediumRectangle(), BannerPosition::Center);
  LogCapture log;
  network().Load(id);
  Frames(2);
  // State still finds the banner, so a failed load leaves it in the network, only without a view.
  EXPECT_FALSE(State(id).loaded);
  EXPECT_FALSE(State(id).visible);
  EXPECT_EQ(View(id), nullptr);
  EXPECT_TRUE(log.Contains("house has no banner for 'unit': no campaign"));
}

TEST_F(Banners, InitialisationReportsEverySourceAsAnAdapterOnTheSdksThread) {
  ScriptedAdSource server("server");
  // A source that serves no banners is still reported, but as not ready. It comes second because
  // the fixture's constructor has already added the house source.
  server.SetServes(AdFormat::Banner, false);
  network().AddSource(std::make_unique<ScriptedAdSource>(server));
  std::mutex mutex;
  std::vector<BannerAdapterStatus> adapters;
  std::thread::id thread;
  // The list and the thread id are written under one lock, so once the wait below sees a filled
  // list, the thread id is set as well.
  network().Initialize([&](std::vector<BannerAdapterStatus> reported) {
    std::lock_guard lock(mutex);
    adapters = std::move(reported);
    thread = std::this_thread::get_id();
  });
  ASSERT_TRUE(WaitFor([&] {
    std::lock_guard lock(mutex);
    return !adapters.empty();
  }));
  std::lock_guard lock(mutex);
  ASSERT_EQ(adapters.size(), 2u);
  EXPECT_EQ(adapters[0].name, "house");
  EXPECT_TRUE(adapters[0].ready);
  EXPECT_EQ(adapters[1].name, "server");
  EXPECT_FALSE(adapters[1].ready);
  EXPECT_NE(thread, std::this_thread::get_id());
}

}  // namespace
}  // namespace truck::testing
