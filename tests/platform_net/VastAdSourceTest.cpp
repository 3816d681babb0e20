/*
 * Loads ads from VAST documents on a local test server and checks the creative or the error that
 * comes out. A load goes from the ad tag through any wrappers to the media file, and its answer
 * arrives on a later frame, so the tests keep running frames. Failures are provoked by changing
 * what the server answers or by tightening the source's limits, and are judged by the reason given
 * and by the error addresses the server saw requested. The last test destroys the source at many
 * points of a load.
 */
#include "platform/sdk/VastAdSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/net/HttpClient.h"
#include "platform_net/VastServer.h"

namespace truck::testing {
namespace {

using namespace std::chrono_literals;

// A load gives either a creative and an empty error, or no creative and the reason.
struct Outcome {
  std::optional<AdCreative> creative;
  std::string error;
};

class VastSource : public VastServerTest {
 public:
  // Every format asks the same tag.
  VastSourceSettings Settings(const std::string& tag) const {
    VastSourceSettings settings;
    settings.interstitialUrl = settings.rewardedUrl = settings.bannerUrl = server.Url(tag);
    settings.timeout = 3s;
    return settings;
  }

  // One load to its answer, which must come exactly once, on a later frame.
  Outcome LoadAd(const VastSourceSettings& settings, AdRequest request = {}) {
    VastAdSource source(HttpClient::Current(), settings);
    Outcome outcome;
    int answers = 0;
    source.Load(request, [&](std::optional<AdCreative> creative, std::string error) {
      ++answers;
      outcome = {std::move(creative), std::move(error)};
    });
    EXPECT_EQ(answers, 0) << "answered inside Load";
    EXPECT_TRUE(FramesUntil([&] { return answers > 0; })) << "no answer";
    // Extra frames leave room for a second answer, which the count after them would reveal.
    Frames(3);
    EXPECT_EQ(answers, 1);
    return outcome;
  }

  // The error and no-ad pings received, sorted.
  std::vector<std::string> ErrorPings() const {
    std::vector<std::string> pings;
    for (const std::string& ping : server.Pings())
      if (ping.starts_with("/track/error") || ping.starts_with("/track/no-ad")) pings.push_back(ping);
    std::sort(pings.begin(), pings.end());
    return pings;
  }

  // The creative holds full addresses while the server records bare paths, so expectations about a
  // creative go through here and those about pings do not.
  std::string At(const std::string& path) const { return server.Url(path); }
};

TEST_F(VastSource, LoadsAnInlineVideoWithItsTracking) {
  // Read from the same fixture the server sends, so the comparison below shows that the media
  // arrived whole.
  const std::string clip = server.Fixture("clip.mp4");
  for (const AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded}) {
    SCOPED_TRACE(AdFormatName(format));
    const Outcome outcome = LoadAd(Settings("/vast/inline-video.xml"), {format});
    ASSERT_TRUE(outcome.creative) << outcome.error;
    EXPECT_EQ(outcome.error, "");
    const AdCreative& ad = *outcome.creative;
    EXPECT_EQ(ad.source, "vast");
    EXPECT_EQ(ad.id, "wash-2024");
    EXPECT_EQ(ad.title, "Truck Wash");
    EXPECT_EQ(ad.clickUrl, "https://example.com/truck-wash");
    // The progressive MP4 closest to 1280 wide; streaming, Flash and VPAID files are passed over.
    ASSERT_NE(ad.video, nullptr);
    EXPECT_EQ(std::string(ad.video->begin(), ad.video->end()), clip);
    EXPECT_EQ(ad.picture, nullptr);
    EXPECT_EQ(ad.duration, 15.5);  // the document's, ahead of the clip's own
    EXPECT_EQ(ad.skipOffset, 5.0);
    EXPECT_EQ(ad.width, 160);
    EXPECT_EQ(ad.height, 90);
    // The [TIMESTAMP] and [ERRORCODE] placeholders are still in place after loading; the source
    // passes these addresses on without filling them in.
    EXPECT_EQ(ad.impressionUrls,
              (std::vector<std::string>{At("/track/impression"), At("/track/impression-2?t=[TIMESTAMP]")}));
    EXPECT_EQ(ad.errorUrls, (std::vector<std::string>{At("/track/error-inline?code=[ERRORCODE]")}));
    EXPECT_EQ(ad.trackingUrls.at("start"), (std::vector<std::string>{At("/track/start")}));
    EXPECT_EQ(ad.trackingUrls.at("complete"),
              (std::vector<std::string>{At("/track/complete"), At("/track/complete-2")}));
    EXPECT_EQ(ad.trackingUrls.at("click"), (std::vector<std::string>{At("/track/click")}));
    // For these events it is enough that the document's address was taken over; the exact ones are
    // checked above for start, complete and click.
    for (const char* event : {"firstQuartile", "midpoint", "thirdQuartile", "skip"})
      EXPECT_EQ(ad.trackingUrls.count(event), 1u) << event;
  }
  EXPECT_EQ(ErrorPings(), std::vector<std::string>{});
}

TEST_F(VastSource, AnInterstitialWithoutVideoShowsAPicture) {
  const Outcome outcome = LoadAd(Settings("/vast/inline-image.xml"), {AdFormat::Interstitial});
  ASSERT_TRUE(outcome.creative) << outcome.error;
  const AdCreative& ad = *outcome.creative;
  EXPECT_EQ(ad.video, nullptr);
  ASSERT_NE(ad.picture, nullptr);
  // This is the size of the decoded file, 32 x 20. The creative's own width and height below are
  // those the document declares, 960 x 540, and the two need not agree.
  EXPECT_EQ(ad.picture->width(), 32);
  EXPECT_EQ(ad.picture->height(), 20);
  // The non-linear 960 x 540 is nearer a full screen than the 300 x 250 companion.
  EXPECT_EQ(ad.clickUrl, "https://example.com/fuel-960");
  EXPECT_EQ(ad.width, 960);
  EXPECT_EQ(ad.height, 540);
  EXPECT_EQ(ad.trackingUrls.at("creativeView"), (std::vector<std::string>{At("/track/creativeView")}));
  EXPECT_EQ(ad.trackingUrls.at("click"), (std::vector<std::string>{At("/track/click")}));
  EXPECT_EQ(ad.title, "Fuel Stop");
}

TEST_F(VastSource, ABannerTakesTheCompanionPictureNearestItsSlot) {
  struct Case {
    int width, height;
    const char* click;
    int expectedWidth, expectedHeight;
  };
  // The 640 x 100 slot has exactly the shape of 320 x 50, yet the 728 x 90 picture is expected: it
  // is only 88 and 10 pixels off, against 320 and 50. Nearness goes by size, not by proportion.
  const Case cases[] = {
      {320, 50, "https://example.com/crane-320x50", 320, 50},
      {300, 250, "https://example.com/crane-300x250", 300, 250},
      {728, 90, "https://example.com/crane-728x90", 728, 90},
      {640, 100, "https://example.com/crane-728x90", 728, 90},
      {0, 0, "https://example.com/crane-320x50", 320, 50},  // a slot without a size is 320 x 50
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
    const Outcome outcome = LoadAd(Settings("/vast/banner.xml"), {AdFormat::Banner, c.width, c.height});
    ASSERT_TRUE(outcome.creative) << outcome.error;
    EXPECT_EQ(outcome.creative->clickUrl, c.click);
    EXPECT_EQ(outcome.creative->width, c.expectedWidth);
    EXPECT_EQ(outcome.creative->height, c.expectedHeight);
    EXPECT_NE(outcome.creative->picture, nullptr);
  }
  // Loaded once more to check that the tracking addresses are those of the chosen companion and
  // not of its neighbours in the document.
  const Outcome phone = LoadAd(Settings("/vast/banner.xml"), {AdFormat::Banner, 320, 50});
  ASSERT_TRUE(phone.creative);
  EXPECT_EQ(phone.creative->trackingUrls.at("creativeView"),
            (std::vector<std::string>{At("/track/creativeView-320x50")}));
  EXPECT_EQ(phone.creative->trackingUrls.at("click"), (std::vector<std::string>{At("/track/click-320x50")}));
}

TEST_F(VastSource, WrappersAddTheirAddressesToTheAdTheyLeadTo) {
  const Outcome outcome = LoadAd(Settings("/vast/wrapper-outer.xml"));
  ASSERT_TRUE(outcome.creative) << outcome.error;
  const AdCreative& ad = *outcome.creative;
  EXPECT_EQ(ad.id, "depot");
  // The document gives no duration: the clip's own counts, and the 25 % skip offset is of it.
  EXPECT_NEAR(ad.duration, 2.0, 0.05);
  ASSERT_TRUE(ad.skipOffset);
  // 25 % of the 2 s clip is 0.5 s. This can be worked out only once the media has been opened,
  // because the length comes from there.
  EXPECT_NEAR(*ad.skipOffset, 0.5, 0.02);
  // Sorted on both sides, so the test does not depend on the order in which the addresses of the
  // wrappers and the ad are merged.
  const auto sorted = [](std::vector<std::string> urls) {
    std::sort(urls.begin(), urls.end());
    return urls;
  };
  EXPECT_EQ(sorted(ad.impressionUrls),
            sorted({At("/track/impression"), At("/track/impression-outer"), At("/track/impression-inner")}));
  EXPECT_EQ(sorted(ad.errorUrls),
            sorted({At("/track/error-inline?code=[ERRORCODE]"), At("/track/error-outer?code=[ERRORCODE]"),
                    At("/track/error-inner?code=[ERRORCODE]")}));
  EXPECT_EQ(sorted(ad.trackingUrls.at("start")),
            sorted({At("/track/start"), At("/track/start-outer"), At("/track/start-inner")}));
  // Only the outer wrapper's address is expected for these two events, so a wrapper must be able
  // to add an event that nothing else in the chain has an address for.
  EXPECT_EQ(ad.trackingUrls.at("complete"), (std::vector<std::string>{At("/track/complete-outer")}));
  EXPECT_EQ(ad.trackingUrls.at("click"), (std::vector<std::string>{At("/track/click-outer")}));
  EXPECT_EQ(ErrorPings(), std::vector<std::string>{});
}

TEST_F(VastSource, TakesTheFirstUsableAdOfAPodInSequence) {
  const Outcome outcome = LoadAd(Settings("/vast/pod.xml"));
  ASSERT_TRUE(outcome.creative) << outcome.error;
  // "first" offers only Flash; "second" comes next by sequence, before the standalone ad.
  EXPECT_EQ(outcome.creative->id, "second");
  EXPECT_EQ(outcome.creative->duration, 2.0);
  EXPECT_EQ(outcome.creative->skipOffset, 1.5);
}

// Each failure ends the load with its reason and tells the error addresses known by then its VAST code.
TEST_F(VastSource, FailuresReportTheirCauseAndVastCode) {
  std::string noise(3000, '\0');
  std::mt19937 random(3);
  // The generator has a fixed seed, so each run serves the same bytes and a failure can be
  // repeated.
  for (char& c : noise) c = static_cast<char>(random());
  // The inline document with each MP4 and WebM type renamed to Flash. The search starts again from
  // the beginning after each replacement and still ends, because the new type contains neither of
  // the old ones.
  const std::string flashOnly = [&] {
    std::string text = server.Fixture("inline-video.xml");
    for (const std::string type : {"video/mp4", "video/webm"})
      for (std::size_t at = text.find(type); at != std::string::npos; at = text.find(type))
        text.replace(at, type.size(), "video/x-flv");
    return text;
  }();
  struct Case {
    const char* name;
    const char* tag;
    // Changes the server's answers, the settings or both, just before the load.
    std::function<void(VastServer&, VastSourceSettings&)> arrange;
    const char* error;  // a fragment of the reason
    std::vector<std::string> pings;
    AdRequest request{};
  };
  const auto none = [](VastServer&, VastSourceSettings&) {};
  // The expected pings follow from what had been read when the load failed. If the ad tag itself
  // cannot be fetched, no error address is known and the list is empty. If the inner wrapper
  // cannot be fetched, the outer one has been read, so only /track/error-outer is told.
  const std::vector<Case> cases = {
      {"the ad tag answers HTTP 500",
       "/vast/inline-video.xml",
       [](VastServer& s, VastSourceSettings&) { s.AnswerWith("/vast/inline-video.xml", 500); },
       "HTTP 500",
       {}},
      {"the ad tag never answers",
       "/vast/inline-video.xml",
       [](VastServer& s, VastSourceSettings& settings) {
         s.Hold("/vast/inline-video.xml");
         // Shortened from 3 s so that the held request gives up quickly.
         settings.timeout = 300ms;
       },
       "timed out",
       {}},
      {"a wrapped document answers HTTP 500",
       "/vast/wrapper-outer.xml",
       [](VastServer& s, VastSourceSettings&) { s.AnswerWith("/vast/wrapper-inner.xml", 500); },
       "HTTP 500",
       {"/track/error-outer?code=301"}},
      {"a wrapped document never answers",
       "/vast/wrapper-outer.xml",
       [](VastServer& s, VastSourceSettings& settings) {
         s.Hold("/vast/wrapper-inner.xml");
         settings.timeout = 300ms;
       },
       "timed out",
       {"/track/error-outer?code=301"}},
      {"no ad", "/vast/empty.xml", none, "no fill", {"/track/no-ad?code=303"}},
      {"no ad after the wrappers",
       "/vast/wrapper-outer.xml",
       [](VastServer& s, VastSourceSettings&) {
         // The inner wrapper is replaced by a document without an ad. That document brings an
         // address of its own, so both it and the outer wrapper's are told 303.
         s.AnswerWith("/vast/wrapper-inner.xml", 200, s.Fixture("empty.xml"));
       },
       "no ad after the wrappers",
       {"/track/error-outer?code=303", "/track/no-ad?code=303"}},
      {"more wrappers than allowed",
       "/vast/wrapper-outer.xml",
       [](VastServer&, VastSourceSettings& settings) { settings.maxWrapperDepth = 1; },
       "wrappers",
       {"/track/error-inner?code=302", "/track/error-outer?code=302"}},
      {"a wrapper loop", "/vast/wrapper-loop.xml", none, "loop", {"/track/error-loop?code=302"}},
      {"malformed XML", "/vast/malformed.xml", none, "malformed XML", {}},
      {"truncated XML", "/vast/truncated.xml", none, "malformed XML", {}},
      {"malformed XML behind a wrapper",
       "/vast/wrapper-outer.xml",
       [](VastServer& s, VastSourceSettings&) {
         // The text breaks off before any address, so only the outer wrapper can be told.
         s.AnswerWith("/vast/wrapper-inner.xml", 200, "<VAST version=");
       },
       "malformed XML",
       {"/track/error-outer?code=100"}},
      {"a document over the size limit",
       "/vast/inline-video.xml",
       [](VastServer&, VastSourceSettings& settings) { settings.maxDocumentBytes = 1000; },
       "larger than",
       {}},
      {"the video is not found",
       "/vast/inline-video.xml",
       [](VastServer& s, VastSourceSettings&) { s.AnswerWith("/media/clip.mp4", 404); },
       "HTTP 404",
       {"/track/error-inline?code=401"}},
      {"the video is over the size limit",
       "/vast/inline-video.xml",
       [](VastServer&, VastSourceSettings& settings) { settings.maxMediaBytes = 1000; },
       "larger than",
       {"/track/error-inline?code=401"}},
      {"the video is corrupt",
       "/vast/inline-video.xml",
       [&](VastServer& s, VastSourceSettings&) { s.AnswerWith("/media/clip.mp4", 200, noise); },
       "the video does not play",
       {"/track/error-inline?code=405"}},
      {"the picture is corrupt",
       "/vast/inline-image.xml",
       [&](VastServer& s, VastSourceSettings&) { s.AnswerWith("/media/picture.png", 200, noise); },
       "the picture does not decode",
       {"/track/error-inline?code=405"}},
      {"only media the player cannot show",
       "/vast/inline-video.xml",
       [&](VastServer& s, VastSourceSettings&) { s.AnswerWith("/vast/inline-video.xml", 200, flashOnly); },
       "no video or picture",
       {"/track/error-inline?code=403"}},
      {"a banner from an ad without pictures",
       "/vast/inline-video.xml",
       none,
       "no picture a banner can show",
       {"/track/error-inline?code=403"},
       AdRequest{AdFormat::Banner, 320, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Answers arranged for an earlier case, and the pings it caused, must not carry over into this
    // one.
    server.Reset();
    VastSourceSettings settings = Settings(c.tag);
    // Runs after the settings are made, since it may change them, and before the load that uses
    // them.
    c.arrange(server, settings);
    const Outcome outcome = LoadAd(settings, c.request);
    EXPECT_FALSE(outcome.creative);
    EXPECT_NE(outcome.error.find(c.error), std::string::npos) << outcome.error;
    std::vector<std::string> expected = c.pings;
    std::sort(expected.begin(), expected.end());
    // Pings are requests of their own and may reach the server after the load has answered. The
    // wait accepts more than expected, and the comparison after it then rejects any surplus.
    EXPECT_TRUE(FramesUntil([&] { return ErrorPings().size() >= expected.size(); }));
    EXPECT_EQ(ErrorPings(), expected);
  }
}

TEST_F(VastSource, ServesOnlyTheFormatsWithAnAddress) {
  VastSourceSettings settings;
  settings.rewardedUrl = server.Url("/vast/inline-video.xml");
  VastAdSource source(HttpClient::Current(), settings);
  EXPECT_FALSE(source.Serves(AdFormat::Interstitial));
  EXPECT_TRUE(source.Serves(AdFormat::Rewarded));
  EXPECT_FALSE(source.Serves(AdFormat::Banner));
  // Loading a format that is not served still gets an answer, an error on a later frame, so a
  // caller that skips Serves is not left waiting.
  const Outcome outcome = LoadAd(settings, {AdFormat::Banner, 320, 50});
  EXPECT_FALSE(outcome.creative);
  EXPECT_NE(outcome.error.find("no ad tag address for banner"), std::string::npos) << outcome.error;
}

// A source destroyed at any step of a load (the engine shutting down) never answers, and its destruction
// neither waits for the network nor crashes.
TEST_F(VastSource, DestroyedWhileLoadingNeverAnswers) {
  struct Case {
    const char* name;
    const char* held;  // a path that never answers; none: the load runs freely
    int frames;        // before the source is destroyed
  };
  std::vector<Case> cases = {
      {"the ad tag in flight", "/vast/wrapper-outer.xml", 5},
      {"a wrapped document in flight", "/vast/wrapper-inner.xml", 10},
      {"the media in flight", "/media/clip.mp4", 20},
  };
  // Adds 16 cases, for 0, 2, 4 and so on up to 30 frames, so that the destruction falls at
  // different steps of an unhindered load.
  for (int frames = 0; frames <= 30; frames += 2) cases.push_back({"a step of a free load", nullptr, frames});
  int destroyedMidway = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.name << ", " << c.frames << " frames");
    server.Reset();
    if (c.held) server.Hold(c.held);
    auto source = std::make_unique<VastAdSource>(HttpClient::Current(), Settings("/vast/wrapper-outer.xml"));
    int answers = 0;
    source->Load({}, [&](std::optional<AdCreative>, std::string) { ++answers; });
    for (int i = 0; i < c.frames; ++i) {
      Frames(1);
      std::this_thread::sleep_for(1ms);
    }
    // A free load may have answered by now, which is allowed. What must not happen is that the
    // count rises after the source is gone.
    const int answersBefore = answers;
    source.reset();
    // Adds one for each load that was destroyed before it answered.
    destroyedMidway += answersBefore == 0;
    // Time for network replies and queued work to arrive after the destruction; none of it may
    // reach the callback.
    for (int i = 0; i < 30; ++i) {
      Frames(1);
      std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(answers, answersBefore);
    if (c.held) {
      // The held path lies on the way to the ad, so such a load cannot have finished.
      EXPECT_EQ(answersBefore, 0);
    }
  }
  // The three held loads each count here, because none of them can have answered; free loads cut
  // short come on top.
  EXPECT_GE(destroyedMidway, 3);
}

}  // namespace
}  // namespace truck::testing
