// One full-screen ad on screen: the overlay filled from the creative, its countdown and close button,
// the action button, the tracking addresses fired as the viewer goes, and video creatives.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/sdk/FullScreenAd.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"
#include "platform_net/AdTestSupport.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

// Prefab path handed to FullScreenAd::Show. The instance is found in the world under the last
// segment alone, as "FullScreenAd".
constexpr const char* kOverlay = "Ads/FullScreenAd";

// The tracking server is the first base, so it is built before the engine fixture and destroyed
// after it. The engine never outlives the server that its tracking requests go to.
class Overlay : public WithTrackingServer, public EngineTest {
 protected:
  // The callbacks capture the fixture and bump its counters. A failed show is only reported here
  // and yields null, so callers assert the pointer before they use it.
  std::unique_ptr<FullScreenAd> Show(AdFormat format, AdCreative creative) {
    FullScreenAd::Events events;
    events.clicked = [this] { ++clicks; };
    events.completed = [this] { ++completions; };
    events.closed = [this] { ++closes; };
    std::string error;
    auto ad = FullScreenAd::Show(engine(), kOverlay, format, std::move(creative), std::move(events), error);
    EXPECT_TRUE(ad) << error;
    return ad;
  }
  // Frames of viewing, as the SDK drives the ad: each frame's unscaled time.
  void Watch(FullScreenAd& ad, double seconds) {
    // Adding one half rounds to the nearest frame instead of truncating: 1.2 s gives 72.5 and so
    // 72 frames, and 1.0 / 60 gives 1.5 and so one frame. Zero seconds runs none.
    const int frames = static_cast<int>(seconds * 60 + 0.5);
    for (int i = 0; i < frames; ++i) {
      Frames(1);
      // Unscaled time keeps the ad moving whatever the game's time scale is.
      ad.Advance(engine().clock().unscaledDeltaExact());
    }
  }
  // The tests read null as "not on screen", so a hidden part and an absent one look the same here.
  GameObject* Part(const std::string& path) { return world().Find("FullScreenAd/Canvas/" + path); }
  // A hidden part reads as an empty string, which lets a Moment with an empty countdown be
  // compared directly.
  std::string TextOf(const std::string& path) {
    GameObject* object = Part(path);
    return object ? object->GetComponent<Text>()->text : std::string();
  }
  // The tracking requests since the last mark, sorted: they run side by side.
  void MarkHits() { mark_ = tracker.hits().size(); }
  // Waits for at least the expected number but returns all that came since the mark, so a surplus
  // request shows up in the comparison. If the wait runs out, the shorter list makes the caller's
  // check fail.
  std::vector<std::string> Hits(std::size_t expected) {
    WaitFor([&] { return tracker.hits().size() >= mark_ + expected; });
    const auto all = tracker.hits();
    std::vector<std::string> hits(all.begin() + static_cast<std::ptrdiff_t>(mark_), all.end());
    std::sort(hits.begin(), hits.end());
    return hits;
  }
  // Each event gets a path of its own name, so a list of hits reads as a list of events. The error
  // address carries the [ERRORCODE] placeholder, which must be filled in by the time it is
  // requested.
  AdCreative Tracked(AdCreative ad) {
    ad.impressionUrls = {tracker.Url("/impression")};
    for (const char* event :
         {"start", "firstQuartile", "midpoint", "thirdQuartile", "complete", "skip", "close", "click"})
      ad.trackingUrls[event] = {tracker.Url(std::string("/") + event)};
    ad.errorUrls = {tracker.Url("/error?code=[ERRORCODE]")};
    return ad;
  }

  int clicks = 0, completions = 0, closes = 0;

 private:
  std::size_t mark_ = 0;
};

TEST_F(Overlay, AHouseAdShowsItsPictureAndTextsOverEverythingAndKeepsAcrossSceneLoads) {
  AdCreative house = HouseAd(5);
  house.background = {0.2f, 0.1f, 0.3f, 1};
  const PicturePtr picture = house.picture;
  auto ad = Show(AdFormat::Rewarded, house);
  ASSERT_TRUE(ad);

  GameObject* overlay = world().Find("FullScreenAd");
  ASSERT_NE(overlay, nullptr);
  // Objects of the persistent scene outlive scene loads, so the placement is checked and no scene
  // is loaded.
  EXPECT_EQ(overlay->scene(), &world().persistentScene());
  EXPECT_GT(world().Find("FullScreenAd/Canvas")->GetComponent<Canvas>()->sortOrder, 0)
      << "above the game's canvases";
  EXPECT_EQ(Part("Backdrop")->GetComponent<Image>()->color, house.background);
  const Image& creative = *Part("Creative")->GetComponent<Image>();
  EXPECT_EQ(creative.picture, picture);
  EXPECT_TRUE(creative.preserveAspect);
  EXPECT_EQ(TextOf("Title"), "City Cargo Rush");
  EXPECT_EQ(TextOf("Message"), "Haul containers across the harbour");
  EXPECT_EQ(TextOf("Action/Label"), "PLAY FREE");
  EXPECT_EQ(TextOf("Countdown"), "REWARD IN 5");
  EXPECT_NE(Part("Close"), nullptr);

  // As large as fits, in its own shape.
  const Rect drawn = creative.drawRect();
  // The ratio is compared and not the size, because the size depends on the screen while the 16:9
  // shape must hold on any.
  EXPECT_NEAR(drawn.width / drawn.height, 16.0f / 9.0f, 1e-3);
}

// With no texts and no click address there is nothing to put in those parts. Close is hidden for
// another reason: an interstitial without a skip offset cannot be closed before its end.
TEST_F(Overlay, EmptyTextsAndAnAdWithoutActionLeaveThosePartsHidden) {
  AdCreative plain;
  plain.picture = SolidPicture(64, 64);
  plain.duration = 4;
  auto ad = Show(AdFormat::Interstitial, plain);
  ASSERT_TRUE(ad);
  for (const char* part : {"Title", "Message", "Action", "Close"}) EXPECT_EQ(Part(part), nullptr) << part;
  EXPECT_EQ(TextOf("Countdown"), "CLOSE IN 4");
  EXPECT_FALSE(Ui::Click("FullScreenAd/Canvas/Action"));
}

struct Moment {
  double at;              // seconds watched
  const char* countdown;  // empty: the countdown is hidden
  bool closable;
};

// The moments must be in rising order, since the test watches only the difference between one and
// the next.
struct CountdownCase {
  const char* name;
  AdFormat format;
  double duration;
  std::optional<double> skipOffset;
  std::vector<Moment> moments;
};

TEST_F(Overlay, TheCountdownAndTheCloseButtonFollowTheFormat) {
  // The countdown shows whole seconds rounded up: 1.2 s into a rewarded ad of 3 s leaves 1.8 s and
  // reads 2, and 2.5 s leaves 0.5 s and reads 1. The rewarded case has a skip offset of 1 to show
  // that it changes neither the text nor the close button.
  const std::vector<CountdownCase> cases = {
      {"rewarded: closable all along, counts to the reward",
       AdFormat::Rewarded,
       3,
       1,
       {{0, "REWARD IN 3", true}, {1.2, "REWARD IN 2", true}, {2.5, "REWARD IN 1", true}, {3.1, "", true}}},
      {"interstitial with a skip offset",
       AdFormat::Interstitial,
       6,
       2,
       {{0, "SKIP IN 2", false}, {1.5, "SKIP IN 1", false}, {2.1, "", true}}},
      {"interstitial without one: closable at its end",
       AdFormat::Interstitial,
       2,
       std::nullopt,
       {{0, "CLOSE IN 2", false}, {1.5, "CLOSE IN 1", false}, {2.1, "", true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Restart(GameAssets());
    // The counters belong to the fixture and survive the restart, so they are set back by hand for
    // each case.
    closes = completions = 0;
    auto ad = Show(c.format, HouseAd(c.duration, c.skipOffset));
    ASSERT_TRUE(ad);
    double watched = 0;
    for (const Moment& m : c.moments) {
      SCOPED_TRACE(m.at);
      Watch(*ad, m.at - watched);
      watched = m.at;
      EXPECT_EQ(TextOf("Countdown"), m.countdown);
      EXPECT_EQ(Part("Countdown") != nullptr, *m.countdown != '\0');
      EXPECT_EQ(Part("Close") != nullptr, m.closable);
      EXPECT_EQ(ad->closable(), m.closable);
      if (!m.closable) {
        EXPECT_FALSE(Ui::Click("FullScreenAd/Canvas/Close"));
      }
    }
    EXPECT_TRUE(Ui::Click("FullScreenAd/Canvas/Close"));
    EXPECT_EQ(closes, 1);
    // Closing counts as completion only if playback reached the duration. The interstitial with a
    // skip offset closes at 2.1 s of 6 and expects 0; the others close past their end and expect
    // 1.
    EXPECT_EQ(completions, ad->playbackTime() >= c.duration ? 1 : 0);
    // The overlay is looked for only after one more frame, which gives its removal time to take
    // effect.
    Frames(1);
    EXPECT_EQ(world().Find("FullScreenAd"), nullptr);
  }
}

struct TrackingCase {
  const char* name;
  double watched;
  std::vector<std::string> hits;  // sorted
};

TEST_F(Overlay, ProgressAddressesAreFiredAsTheViewerWatchesAndCloses) {
  // The quartiles of a 4 s ad fall at 1, 2 and 3 s. Closing at 1.5 s has therefore passed only the
  // first and adds /skip, while closing after the end sends /close without /skip.
  const std::vector<TrackingCase> cases = {
      {"watched to the end",
       4.2,
       {"/close", "/complete", "/firstQuartile", "/impression", "/midpoint", "/start", "/thirdQuartile"}},
      {"closed before the end", 1.5, {"/close", "/firstQuartile", "/impression", "/skip", "/start"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Restart(GameAssets());
    MarkHits();
    auto ad = Show(AdFormat::Rewarded, Tracked(HouseAd(4)));
    ASSERT_TRUE(ad);
    Watch(*ad, c.watched);
    ASSERT_TRUE(Ui::Click("FullScreenAd/Canvas/Close"));
    Watch(*ad, 1);  // nothing more once closed
    EXPECT_EQ(Hits(c.hits.size()), c.hits);
  }
}

TEST_F(Overlay, TheActionButtonOpensTheAddressAndTellsTheClick) {
  auto ad = Show(AdFormat::Interstitial, Tracked(HouseAd(5, 1)));
  ASSERT_TRUE(ad);
  ASSERT_TRUE(Ui::Click("FullScreenAd/Canvas/Action"));
  EXPECT_EQ(engine().app().openedUrls(), std::vector<std::string>{"https://example.com/cargo-rush"});
  EXPECT_EQ(clicks, 1);
  // Three requests are awaited because the one for the click need not be the first to arrive; then
  // only /click is looked for.
  const auto hits = Hits(3);
  EXPECT_NE(std::find(hits.begin(), hits.end(), "/click"), hits.end());
  EXPECT_NE(Part("Countdown"), nullptr) << "the ad stays up";
}

// A file that cannot be opened gives an empty vector and no error, which is why the caller checks
// for emptiness before going on.
std::shared_ptr<const std::vector<std::uint8_t>> FixtureBytes(const char* name) {
  std::ifstream in(SourceDir() / "tests/fixtures/vast" / name, std::ios::binary);
  return std::make_shared<const std::vector<std::uint8_t>>(std::istreambuf_iterator<char>(in),
                                                           std::istreambuf_iterator<char>());
}

TEST_F(Overlay, AVideoPlaysFrameByFrameWithoutTextsAndEndsWithTheClip) {
  AdCreative video;
  // The title is set on purpose, to prove that it stays hidden over a video.
  video.title = "Not over the video";
  video.video = FixtureBytes("clip.mp4");
  ASSERT_FALSE(video.video->empty());
  video.duration = 30;  // the clip's own length (2 s) wins
  auto ad = Show(AdFormat::Rewarded, video);
  ASSERT_TRUE(ad);
  EXPECT_DOUBLE_EQ(ad->duration(), 2.0);
  EXPECT_EQ(Part("Title"), nullptr);

  std::vector<PicturePtr> frames;
  // 150 frames are 2.5 s of viewing, enough for the 2 s clip, and they bound the loop if the ad
  // never completes.
  for (int i = 0; i < 150 && !ad->completed(); ++i) {
    Watch(*ad, 1.0 / 60);
    const PicturePtr shown = Part("Creative")->GetComponent<Image>()->picture;
    // Several screen frames can show the same video frame, so a picture is counted only when it
    // differs from the last one.
    if (shown && (frames.empty() || frames.back() != shown)) frames.push_back(shown);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));  // the decoder works on its own thread
  }
  EXPECT_TRUE(ad->completed());
  EXPECT_EQ(completions, 1);
  ASSERT_GE(frames.size(), 5u) << "the picture follows playback";
  EXPECT_EQ(frames.back()->width(), 160);
  EXPECT_EQ(frames.back()->height(), 90);
}

TEST_F(Overlay, AVideoThatDoesNotOpenIsNotShownAndItsErrorAddressHears405) {
  AdCreative broken = Tracked({});
  // These bytes are non-empty but hold no video, so the failure comes from opening the clip and
  // not from a lack of data.
  broken.video = std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>(2048, 0x5a));
  std::string error;
  // Called directly, because the fixture's Show expects success.
  auto ad = FullScreenAd::Show(engine(), kOverlay, AdFormat::Interstitial, broken, {}, error);
  EXPECT_EQ(ad, nullptr);
  EXPECT_NE(error.find("video"), std::string::npos) << error;
  // The hit list is compared whole, so an impression that had arrived for the unshown ad would
  // fail the check too.
  EXPECT_EQ(Hits(1), std::vector<std::string>{"/error?code=405"});
  EXPECT_EQ(world().Find("FullScreenAd"), nullptr);
  EXPECT_EQ(Time::timeScale(), 1) << "the game was never paused";
}

TEST_F(Overlay, AMissingOverlayPrefabIsAnError) {
  std::string error;
  auto ad = FullScreenAd::Show(engine(), "Ads/NoSuchOverlay", AdFormat::Interstitial, HouseAd(), {}, error);
  EXPECT_EQ(ad, nullptr);
  EXPECT_NE(error.find("Ads/NoSuchOverlay"), std::string::npos) << error;
  EXPECT_EQ(Time::timeScale(), 1);
}

}  // namespace
}  // namespace truck::testing
