/*
 * Checks that ad documents in the VAST XML format are read into plain data, or refused with an
 * error code and a message. Fixture files pass through Fixture and Parsed into ParseVast, and the
 * tests compare the resulting ads, images and addresses; short documents for the edge cases are
 * written inline. Nothing is fetched here, so an address counts as text and the order of each list
 * is part of what is checked.
 */
#include "platform/sdk/VastDocument.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

// Returns the raw bytes, so the @PORT@ marks in a fixture stay as they are and the expected
// addresses must contain them too. A file that cannot be opened gives an empty string, which
// ParseVast refuses as an XML error.
std::string Fixture(const std::string& name) {
  std::ifstream in(SourceDir() / "tests/fixtures/vast" / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Uses EXPECT because ASSERT needs a function returning void. After a refused document the test
// goes on with an empty VastDocument, so callers assert the size of a list before they index into
// it.
VastDocument Parsed(const std::string& name) {
  VastParse parse = ParseVast(Fixture(name));
  EXPECT_TRUE(parse.document.has_value()) << name << ": " << parse.error;
  return parse.document.value_or(VastDocument{});
}

constexpr const char* kServer = "http://127.0.0.1:@PORT@";
std::string At(const std::string& path) {
  return kServer + path;
}

TEST(VastDocument, ReadsAnInlineLinearAd) {
  const VastDocument document = Parsed("inline-video.xml");
  EXPECT_EQ(document.version, "4.2");
  ASSERT_EQ(document.ads.size(), 1u);
  const VastAd& ad = document.ads[0];
  EXPECT_FALSE(ad.wrapper);
  EXPECT_EQ(ad.id, "wash-2024");
  EXPECT_EQ(ad.adSystem, "Loopback Ads");
  EXPECT_EQ(ad.title, "Truck Wash");
  // CDATA or plain text, with the whitespace around trimmed.
  EXPECT_EQ(ad.impressions,
            (std::vector<std::string>{At("/track/impression"), At("/track/impression-2?t=[TIMESTAMP]")}));
  // Marks such as [ERRORCODE] come back unfilled; parsing does not put values in their place.
  EXPECT_EQ(ad.errors, (std::vector<std::string>{At("/track/error-inline?code=[ERRORCODE]")}));

  ASSERT_EQ(ad.linears.size(), 1u);
  const VastLinear& linear = ad.linears[0];
  // Exact comparison works because 15.5 has an exact binary form.
  EXPECT_EQ(linear.duration, 15.5);
  // The offset stays text at this stage, since a percentage means nothing without a duration;
  // ParseSkipOffset turns it into seconds.
  EXPECT_EQ(linear.skipOffset, "00:00:05");
  EXPECT_EQ(linear.clickThrough, "https://example.com/truck-wash");
  EXPECT_EQ(linear.clickTracking, (std::vector<std::string>{At("/track/click")}));
  // The whole map is compared, so an event too many fails as surely as a missing one. Each of the
  // six events has one address, and "complete" has a second that must follow the first.
  VastTracking expected;
  for (const char* event : {"start", "firstQuartile", "midpoint", "thirdQuartile", "complete", "skip"})
    expected[event] = {At(std::string("/track/") + event)};
  expected["complete"].push_back(At("/track/complete-2"));
  EXPECT_EQ(linear.tracking, expected);  // the progress event with its offset is left out

  // Files that are streamed or need an API framework are listed beside the plain video, in
  // document order. The parser leaves the choice to its caller, and the fixed indexes below depend
  // on that order.
  ASSERT_EQ(linear.mediaFiles.size(), 6u);
  const VastMediaFile& streaming = linear.mediaFiles[0];
  EXPECT_EQ(streaming.delivery, "streaming");
  EXPECT_EQ(streaming.type, "application/x-mpegURL");
  const VastMediaFile& chosen = linear.mediaFiles[4];
  EXPECT_EQ(chosen.url, At("/media/clip.mp4"));
  EXPECT_EQ(chosen.type, "video/mp4");
  EXPECT_EQ(chosen.delivery, "progressive");
  EXPECT_EQ(chosen.width, 1200);
  EXPECT_EQ(chosen.height, 676);
  EXPECT_EQ(linear.mediaFiles[3].apiFramework, "VPAID");
}

// Companions and non-linear creatives share one list, told apart by their kind, with the companion
// first in this fixture.
TEST(VastDocument, ReadsStaticCompanionsAndNonLinears) {
  const VastDocument image = Parsed("inline-image.xml");
  ASSERT_EQ(image.ads.size(), 1u);
  const auto& images = image.ads[0].images;
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0].kind, VastImage::Kind::Companion);
  EXPECT_EQ(images[0].clickThrough, "https://example.com/fuel-300");
  const VastImage& nonLinear = images[1];
  EXPECT_EQ(nonLinear.kind, VastImage::Kind::NonLinear);
  EXPECT_EQ(nonLinear.url, At("/media/picture.png"));
  EXPECT_EQ(nonLinear.creativeType, "image/png");
  EXPECT_EQ(nonLinear.width, 960);
  EXPECT_EQ(nonLinear.height, 540);
  EXPECT_EQ(nonLinear.clickThrough, "https://example.com/fuel-960");
  EXPECT_EQ(nonLinear.clickTracking, (std::vector<std::string>{At("/track/click")}));
  // The non-linear group's tracking belongs to each of its creatives.
  EXPECT_EQ(nonLinear.tracking.at("creativeView"), (std::vector<std::string>{At("/track/creativeView")}));

  // Companions without a static resource (an iframe) are not pictures; the others keep their type.
  const VastDocument banner = Parsed("banner.xml");
  ASSERT_EQ(banner.ads.size(), 1u);
  std::vector<std::string> clicks;
  for (const VastImage& companion : banner.ads[0].images) clicks.push_back(companion.clickThrough);
  // Comparing the click addresses in order shows which companions were kept. The script companion
  // is among them, at index 1, so code that wants pictures has to look at creativeType.
  EXPECT_EQ(clicks, (std::vector<std::string>{
                        "https://example.com/crane-300x250", "https://example.com/crane-script",
                        "https://example.com/crane-320x50", "https://example.com/crane-728x90"}));
  EXPECT_EQ(banner.ads[0].images[1].creativeType, "application/x-javascript");
  EXPECT_EQ(banner.ads[0].images[2].clickTracking, (std::vector<std::string>{At("/track/click-320x50")}));
}

// A wrapper carries tracking of its own and the address of the next document, but no media files,
// so its linear is present with an empty file list.
TEST(VastDocument, ReadsAWrapper) {
  const VastDocument document = Parsed("wrapper-outer.xml");
  ASSERT_EQ(document.ads.size(), 1u);
  const VastAd& wrapper = document.ads[0];
  EXPECT_TRUE(wrapper.wrapper);
  EXPECT_TRUE(wrapper.followAdditionalWrappers);
  EXPECT_EQ(wrapper.adTagUri, At("/vast/wrapper-inner.xml"));
  EXPECT_EQ(wrapper.impressions, (std::vector<std::string>{At("/track/impression-outer")}));
  ASSERT_EQ(wrapper.linears.size(), 1u);
  EXPECT_EQ(wrapper.linears[0].tracking.at("start"), (std::vector<std::string>{At("/track/start-outer")}));
  EXPECT_EQ(wrapper.linears[0].clickTracking, (std::vector<std::string>{At("/track/click-outer")}));
  EXPECT_TRUE(wrapper.linears[0].mediaFiles.empty());

  const VastParse noMore = ParseVast(R"(<VAST version="3.0"><Ad><Wrapper followAdditionalWrappers="false">
      <VASTAdTagURI>http://ads.test/next</VASTAdTagURI></Wrapper></Ad></VAST>)");
  ASSERT_TRUE(noMore.document);
  EXPECT_FALSE(noMore.document->ads.at(0).followAdditionalWrappers);
}

// Ads with a sequence number come first in rising order, and one without a number follows them.
TEST(VastDocument, OrdersAdsBySequenceThenDocumentOrder) {
  const VastDocument pod = Parsed("pod.xml");
  std::vector<std::string> ids;
  for (const VastAd& ad : pod.ads) ids.push_back(ad.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"first", "second", "standalone"}));
  EXPECT_EQ(pod.ads[0].sequence, 1);
  EXPECT_FALSE(pod.ads[2].sequence.has_value());
}

TEST(VastDocument, AnEmptyDocumentHasNoAdsButItsErrorAddress) {
  const VastDocument document = Parsed("empty.xml");
  EXPECT_TRUE(document.ads.empty());
  EXPECT_EQ(document.errors, (std::vector<std::string>{At("/track/no-ad?code=[ERRORCODE]")}));
}

// Each case runs a text through ParseVast and expects either a document or one particular error
// code. An unreadable ad is refused with kSchema when it stands alone, but is tolerated beside a
// readable one. A VAST root without ads is accepted if its version is, and a wrapper address of
// blanks counts as missing.
TEST(VastDocument, RefusesWhatIsNotAVastDocumentWithItsErrorCode) {
  struct Case {
    const char* name;
    std::string text;
    int errorCode;  // 0: accepted
  };
  const Case cases[] = {
      {"malformed XML", Fixture("malformed.xml"), vast_error::kXmlParse},
      {"truncated XML", Fixture("truncated.xml"), vast_error::kXmlParse},
      {"no text", "", vast_error::kXmlParse},
      {"another root", R"(<VideoAdServingTemplate><Ad/></VideoAdServingTemplate>)", vast_error::kSchema},
      {"an ad that is neither inline nor wrapper", R"(<VAST version="4.0"><Ad id="a"/></VAST>)",
       vast_error::kSchema},
      {"a wrapper without an address",
       R"(<VAST version="4.0"><Ad><Wrapper><VASTAdTagURI> </VASTAdTagURI></Wrapper></Ad></VAST>)",
       vast_error::kSchema},
      {"version 1", R"(<VAST version="1.0"/>)", vast_error::kVersion},
      {"version 5", R"(<VAST version="5.0"/>)", vast_error::kVersion},
      {"no version", R"(<VAST/>)", vast_error::kVersion},
      {"version 2.0", R"(<VAST version="2.0"/>)", 0},
      {"version 3.0", R"(<VAST version="3.0"/>)", 0},
      {"version 4.2", R"(<VAST version="4.2"/>)", 0},
      {"an unreadable ad beside a good one",
       R"(<VAST version="4.0"><Ad id="a"/><Ad id="b"><InLine><AdTitle>B</AdTitle></InLine></Ad></VAST>)", 0},
  };
  for (const Case& c : cases) {
    // Adds the case name to any failure below, since the cases share the same three checks.
    SCOPED_TRACE(c.name);
    const VastParse parse = ParseVast(c.text);
    EXPECT_EQ(parse.errorCode, c.errorCode) << parse.error;
    // The three results have to agree: code 0 comes with a document and an empty message, any
    // other code with a message and no document.
    EXPECT_EQ(parse.document.has_value(), c.errorCode == 0);
    EXPECT_EQ(parse.error.empty(), c.errorCode == 0);
  }
}

// Times need all three parts, with minutes in range and no negative seconds; blanks around them
// are ignored. "00:01:02.500" is 1 * 60 + 2.5 = 62.5 seconds.
TEST(VastDocument, ReadsTimesAndSkipOffsets) {
  const std::pair<const char*, std::optional<double>> times[] = {
      {"00:00:15", 15.0},         {"00:01:02.500", 62.5},     {" 01:00:00 ", 3600.0},
      {"15", std::nullopt},       {"00:61:00", std::nullopt}, {"aa:bb:cc", std::nullopt},
      {"00:00:-1", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& [text, seconds] : times) EXPECT_EQ(ParseVastTime(text), seconds) << text;

  // Percentages are taken from the 20 second duration passed below, so "25%" gives 5, and more
  // than 100% is refused. A clock time such as "00:00:05" gives its own value.
  const std::pair<const char*, std::optional<double>> offsets[] = {
      {"25%", 5.0}, {"100%", 20.0}, {"00:00:05", 5.0}, {"150%", std::nullopt}, {"x%", std::nullopt},
  };
  for (const auto& [text, seconds] : offsets) EXPECT_EQ(ParseSkipOffset(text, 20.0), seconds) << text;
}

}  // namespace
}  // namespace truck::testing
