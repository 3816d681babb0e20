/*
 * Checks how AdSettings::Load turns a JSON file into settings and what it does with input it
 * cannot use. A file that cannot be read or parsed gives the defaults and one logged error, while
 * a single bad member is logged by its path and the rest is still taken. The fixture writes a text
 * to a temporary file and loads it; a LogCapture opened beforehand collects the errors. Further
 * tests cover the shipped asset, the key's absence from the log and a file that sets each value.
 */
#include <gmock/gmock.h>

#include "ads/AdSettings.h"
#include "platform/log/Log.h"
#include "platform/object/Resources.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

using ::testing::HasSubstr;

TEST(AdSettings, TheShippedFileNeedsNoServerAndKeepsTheHouseAdsTimes) {
  LogCapture log;
  const AdSettings s = AdSettings::Load(GameAssets() / AdSettings::kAssetPath);
  // Load logs unknown and unusable members as errors, so an empty list also shows that the names
  // in the shipped file are known settings.
  EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());
  EXPECT_TRUE(s.sdkKey.empty()) << "the key is the build's secret, not the repository's";
  EXPECT_TRUE(s.serverUrl.empty());
  EXPECT_EQ(s.switchesDocument, "ads/switches.json");
  EXPECT_FALSE(s.interstitialUnitId.empty());
  EXPECT_NE(s.interstitialUnitId, s.rewardedUnitId);
  EXPECT_NE(s.bannerUnitId, s.secondBannerUnitId);
  EXPECT_TRUE(s.vast.interstitialUrl.empty() && s.vast.rewardedUrl.empty() && s.vast.bannerUrl.empty());
  EXPECT_EQ(s.house.rewardedSeconds, 10);
  EXPECT_EQ(s.house.interstitialSeconds, 5);
  EXPECT_EQ(s.house.interstitialSkipAfter, 2);
}

class AdSettingsFile : public ::testing::Test {
 public:
  // The file name is fixed, which lets the tests look for settings.json in the logged error.
  AdSettings Load(const std::string& text) { return AdSettings::Load(dir.Write("settings.json", text)); }
  TempDir dir;
};

TEST_F(AdSettingsFile, AMissingOrMalformedFileIsLoggedWithItsNameAndGivesTheDefaults) {
  // Three ways to fail: the empty text stands for a file that is not there, the second is JSON cut
  // off in the middle, and the third is valid JSON whose root is an array instead of an object.
  for (const char* text : {"", R"({"mediation": {)", R"(["mediation"])"}) {
    // Opened anew for each text, so that the count of one error holds per file.
    LogCapture log;
    const AdSettings s = text[0] ? Load(text) : AdSettings::Load(dir.path() / "missing.json");
    ASSERT_EQ(log.Errors().size(), 1u) << text;
    EXPECT_THAT(log.Errors()[0], HasSubstr(text[0] ? "settings.json" : "missing.json"));
    EXPECT_EQ(s.interstitialUnitId, AdSettings{}.interstitialUnitId);
    EXPECT_EQ(s.house.rewardedSeconds, 10);
  }
}

struct BadMemberCase {
  const char* name;
  const char* json;
  const char* path;  // named in the error
};

class BadMember : public AdSettingsFile, public ::testing::WithParamInterface<BadMemberCase> {};

TEST_P(BadMember, IsLoggedWithItsPathAndTheRestIsStillRead) {
  LogCapture log;
  const AdSettings s = Load(GetParam().json);
  ASSERT_EQ(log.Errors().size(), 1u) << ::testing::PrintToString(log.Errors());
  EXPECT_THAT(log.Errors()[0], HasSubstr("settings.json"));
  EXPECT_THAT(log.Errors()[0], HasSubstr(GetParam().path));
  EXPECT_EQ(s.rewardedUnitId, "rewarded-unit") << "the good member beside it";
  // The same four defaults are compared in each case, though a case spoils at most one of them;
  // the others show that neighbouring members are untouched. In TimeoutOutOfRange, for example,
  // the timeout must be the default and not the zero of the file.
  const AdSettings defaults;
  EXPECT_EQ(s.singleBannerSize, defaults.singleBannerSize);
  EXPECT_EQ(s.vast.timeout, defaults.vast.timeout);
  EXPECT_EQ(s.house.trailers, defaults.house.trailers);
  EXPECT_EQ(s.sdkKey, defaults.sdkKey);
}

// The path is section and member, as in vast.timeoutSeconds, or the section alone when that has
// the wrong type, as with switches. A number in quotes is not taken as a number, a timeout of zero
// is out of range, and an empty trailer list is refused. Names are matched by case: sdkkey is an
// unknown member, and its value must not reach sdkKey.
INSTANTIATE_TEST_SUITE_P(
    Settings, BadMember,
    ::testing::Values(
        BadMemberCase{
            "UnknownSize",
            R"({"mediation": {"rewardedUnitId": "rewarded-unit"}, "banners": {"singleSize": "Huge"}})",
            "banners.singleSize"},
        BadMemberCase{
            "TimeoutAsText",
            R"({"mediation": {"rewardedUnitId": "rewarded-unit"}, "vast": {"timeoutSeconds": "8"}})",
            "vast.timeoutSeconds"},
        BadMemberCase{"TimeoutOutOfRange",
                      R"({"mediation": {"rewardedUnitId": "rewarded-unit"}, "vast": {"timeoutSeconds": 0}})",
                      "vast.timeoutSeconds"},
        BadMemberCase{"NoTrailers",
                      R"({"mediation": {"rewardedUnitId": "rewarded-unit"}, "houseAds": {"trailers": []}})",
                      "houseAds.trailers"},
        BadMemberCase{"KeyAsNumber", R"({"mediation": {"rewardedUnitId": "rewarded-unit", "sdkKey": 42}})",
                      "mediation.sdkKey"},
        BadMemberCase{"SectionAsText",
                      R"({"mediation": {"rewardedUnitId": "rewarded-unit"}, "switches": "none"})",
                      "switches"},
        BadMemberCase{"MisspeltMember",
                      R"({"mediation": {"rewardedUnitId": "rewarded-unit", "sdkkey": "x"}})",
                      "mediation.sdkkey: not an ad setting"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdSettingsFile, TheKeyIsNeverWrittenToTheLog) {
  const std::string key =
      "k3y-0f-th3-acc0unt-that-must-not-leak_aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
  LogCapture log;
  // The key is written to three places: its own member, an unknown member and a banner size. The
  // first is accepted and the other two are logged once each, which makes the two errors expected
  // below. Those messages may name the member but must not quote its value.
  const AdSettings s = Load(R"({"mediation": {"sdkKey": ")" + key + R"(", "sdkKey2": ")" + key +
                            R"("}, "banners": {"singleSize": ")" + key + R"("}})");
  EXPECT_EQ(s.sdkKey, key);
  EXPECT_EQ(log.Errors().size(), 2u);
  // Looking for the first 20 characters also catches a message that shortens the value.
  for (const LogLine& line : log.Lines())
    EXPECT_THAT(line.text, ::testing::Not(HasSubstr(key.substr(0, 20))));
}

TEST(AdSettings, EveryValueOfTheFileIsTaken) {
  TempDir dir;
  // The unit ids, addresses and times differ from one another, so a value stored in the wrong
  // field shows up below.
  const AdSettings s = AdSettings::Load(dir.Write("settings.json", R"({
    "mediation": {"sdkKey": "key", "interstitialUnitId": "i", "rewardedUnitId": "r"},
    "banners": {"appId": "app", "unitId": "b1", "secondUnitId": "b2", "singleSize": "Leaderboard", "singlePosition": "TopLeft"},
    "switches": {"serverUrl": "https://example.test/ads?t=", "bundledDocument": "other.json"},
    "vast": {"interstitialUrl": "https://vast.test/i", "rewardedUrl": "https://vast.test/r", "bannerUrl": "https://vast.test/b", "timeoutSeconds": 2.5},
    "houseAds": {"rewardedSeconds": 15, "interstitialSeconds": 4, "interstitialSkipAfter": 1, "trailers": ["logTrailer"]}})"));
  EXPECT_EQ(s.sdkKey, "key");
  EXPECT_EQ(s.interstitialUnitId, "i");
  EXPECT_EQ(s.rewardedUnitId, "r");
  EXPECT_EQ(s.bannerAppId, "app");
  EXPECT_EQ(s.bannerUnitId, "b1");
  EXPECT_EQ(s.secondBannerUnitId, "b2");
  EXPECT_EQ(s.singleBannerSize, BannerAds::Size::Leaderboard);
  EXPECT_EQ(s.singleBannerPosition, BannerPosition::TopLeft);
  EXPECT_EQ(s.serverUrl, "https://example.test/ads?t=");
  EXPECT_EQ(s.switchesDocument, "other.json");
  EXPECT_EQ(s.vast.interstitialUrl, "https://vast.test/i");
  EXPECT_EQ(s.vast.rewardedUrl, "https://vast.test/r");
  EXPECT_EQ(s.vast.bannerUrl, "https://vast.test/b");
  // Fractions of a second are kept: 2.5 s becomes 2500 ms.
  EXPECT_EQ(s.vast.timeout, std::chrono::milliseconds(2500));
  EXPECT_EQ(s.house.rewardedSeconds, 15);
  EXPECT_EQ(s.house.interstitialSeconds, 4);
  EXPECT_EQ(s.house.interstitialSkipAfter, 1);
  EXPECT_EQ(s.house.trailers, std::vector<std::string>{"logTrailer"});
}

}  // namespace
}  // namespace truck::testing
