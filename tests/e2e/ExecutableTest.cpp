/*
 * Launches the game as a separate headless process and judges it from outside: by exit status,
 * printed text, the JSON report and the progress.db it leaves. Each test works in its own TempDir,
 * so a save passes from one launch to the next only when both get the same --data-dir. Player
 * actions are scripted clicks at fixed times, chosen around the 5 s loading screen, so a change to
 * that delay moves what these tests see.
 */
#include <gmock/gmock.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "e2e/RunGame.h"
#include "platform/store/SqliteKeyValueStore.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

using ::testing::HasSubstr;

// One rejected command line. The name becomes the test's suffix, and the message need only occur
// somewhere in the output. An argument starting with @ stands for a file in the test's own
// directory.
struct BadArgs {
  const char* name;
  std::vector<std::string> args;
  const char* message;
};

class E2eBadArguments : public ::testing::TestWithParam<BadArgs> {};

TEST_P(E2eBadArguments, ExitNonZeroWithAClearMessage) {
  TempDir dir;
  // Cut off in the middle of the array, so parsing itself fails; the next file parses and fails
  // only on its event's key.
  dir.Write("broken.json", "{\"events\": [");
  dir.Write("badevent.json", R"({"events": [{"t": 1, "key": "NoSuchKey"}]})");
  std::vector<std::string> args = {"--headless", "--data-dir", dir.path().string()};
  for (std::string a : GetParam().args) {
    // The table is built before any TempDir exists, so it cannot hold real paths: "@broken.json"
    // turns into broken.json inside this test's directory here. The loop variable is a copy, which
    // leaves the shared parameter unchanged.
    if (a.rfind("@", 0) == 0) a = (dir.path() / a.substr(1)).string();
    args.push_back(a);
  }
  const GameRun run = RunGame(args);
  // Status 2 tells a refused command line from a failed launch, which RunGame reports as -1, and
  // from a crash, which gives 128 or more.
  EXPECT_EQ(run.exitCode, 2) << run.output;
  EXPECT_THAT(run.output, HasSubstr(GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, E2eBadArguments,
    ::testing::Values(
        BadArgs{"NotANumber", {"--frames", "x"}, "--frames"},
        BadArgs{"ZeroFrames", {"--frames", "0"}, "--frames"},
        BadArgs{"FramesAndSeconds", {"--frames", "5", "--seconds", "1"}, "excludes"},
        BadArgs{"UnknownOption", {"--bogus"}, "--bogus"},
        BadArgs{"FrameTimeOutOfRange", {"--dt", "5"}, "--dt"},
        BadArgs{"MissingScript", {"--script", "/nonexistent/script.json"}, "does not exist"},
        BadArgs{"BrokenScript", {"--script", "@broken.json"}, "not valid JSON"},
        BadArgs{"BadScriptEvent", {"--script", "@badevent.json"}, "event 0: unknown key"},
        BadArgs{"UnknownScene", {"--scene", "NoSuchScene", "--frames", "1"}, "no scene named 'NoSuchScene'"},
        BadArgs{"MissingContent", {"--asset-dir", "/nonexistent", "--frames", "1"}, "no content folder"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(E2eRun, FirstLaunchWaitsForTheConsentAnswerWithTimeStopped) {
  TempDir dir;
  const auto report = dir.path() / "report.json";
  const GameRun run = RunGame({"--headless", "--seconds", "2", "--dt", "0.02", "--data-dir",
                               (dir.path() / "data").string(), "--report", report.string()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // 2 s at 0.02 s a frame makes 100 frames.
  EXPECT_THAT(run.output, HasSubstr("100 frames"));
  const auto j = ReadReport(report);
  EXPECT_EQ(j["frames"], 100);
  EXPECT_EQ(j["gameTime"], 0.0) << "the consent question stops game time";
  // Real time runs on while game time stands still; the tolerance leaves room for rounding when
  // frame times are added up.
  EXPECT_NEAR(j["unscaledTime"].get<double>(), 2.0, 1e-9);
  EXPECT_EQ(j["errors"], 0);
  // The report names the scenes loaded when the run ends, not those passed through: later tests
  // expect MainMenu alone after a start in Launch.
  EXPECT_EQ(j["scenes"], nlohmann::json::array({"Launch"}));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "data" / "progress.db"))
      << "the store lives in the data dir";
}

TEST(E2eRun, AgreeingLoadsTheMenuAfterTheLoadingScreenAndLaterLaunchesSkipTheQuestion) {
  TempDir dir;
  const auto data = (dir.path() / "data").string();
  const auto script =
      dir.Write("agree.json", R"({"events": [{"t": 0.5, "click": "Canvas/ConsentPanel/Box/Agree"}]})");
  const auto report = dir.path() / "report.json";

  // Agreed at 0.5 s; the loading screen holds for 5 s, so the menu is in before 6 s but not at 5 s.
  GameRun run = RunGame({"--headless", "--seconds", "5", "--data-dir", (dir.path() / "early").string(),
                         "--script", script.string(), "--report", report.string()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(ReadReport(report)["scenes"], nlohmann::json::array({"Launch"}));
  run = RunGame({"--headless", "--seconds", "6", "--data-dir", data, "--script", script.string(), "--report",
                 report.string()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(ReadReport(report)["scenes"], nlohmann::json::array({"MainMenu"}));
  EXPECT_EQ(ReadReport(report)["errors"], 0);
  {
    // The block ends the store's lifetime before the game is launched on the same database again.
    auto store = SqliteKeyValueStore::Open(dir.path() / "data" / "progress.db");
    EXPECT_EQ(store->GetInt("IsConsentSetted"), 1);
    EXPECT_EQ(store->GetInt("ConsentValue"), 1);
  }

  // A second launch goes straight to the loading screen: no script, menu after 5 s.
  run = RunGame({"--headless", "--seconds", "5.5", "--data-dir", data, "--report", report.string()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(ReadReport(report)["scenes"], nlohmann::json::array({"MainMenu"}));
}

TEST(E2eRun, TheLevelChosenInTheMenuIsTheMissionPlayedAndHomeFromThePauseMenuLeadsBack) {
  TempDir dir;
  const auto data = dir.path() / "data";
  // Consent and policy are stored as answered, so the script can begin with the menu's own
  // buttons.
  ReturningPlayer(data, 3);
  // Menu at 5 s; play, keep truck 0, choose level 2 (index 1); the loading screen takes 5 s, the
  // opening fly-by about 7 s more; then start, pause and go home (5 s of loading again).
  const auto script = dir.Write("play.json", R"({"events": [
      {"t": 5.5, "click": "Canvas/MainPanel/Play"},
      {"t": 6.0, "click": "Canvas/VehicleSelectionPanel/Controls/Select"},
      {"t": 6.5, "click": "Canvas/LevelSelectionPanel/Grid/Level2"},
      {"t": 21.0, "click": "Canvas/Objective/Start"},
      {"t": 22.0, "click": "Canvas/Hud/Pause"},
      {"t": 23.0, "click": "Canvas/Pause/Home"}]})");
  const auto report = dir.path() / "report.json";
  // Stops at 20 s, before the Start click at 21 s, to catch the mission while it is loaded: the
  // level click at 6.5 s plus 5 s of loading and about 7 s of fly-by ends near 18.5 s.
  GameRun run = RunGame({"--headless", "--seconds", "20", "--data-dir", data.string(), "--script",
                         script.string(), "--report", report.string()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(ReadReport(report)["scenes"], nlohmann::json::array({"GamePlay", "City_1"}));
  EXPECT_EQ(ReadReport(report)["errors"], 0) << run.output;
  {
    auto store = SqliteKeyValueStore::Open(data / "progress.db");
    // Stored levels count from 0, so the button Level2 is saved as 1.
    EXPECT_EQ(store->GetInt("CurrentLevel"), 1);
    EXPECT_EQ(store->GetInt("CurrentVehicle"), 0);
  }
  // The whole script plays again from the menu on the same save. Home at 23 s plus 5 s of loading
  // gives 28 s, inside the 29 s limit.
  run = RunGame({"--headless", "--seconds", "29", "--data-dir", data.string(), "--script", script.string(),
                 "--report", report.string()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(ReadReport(report)["scenes"], nlohmann::json::array({"MainMenu"}))
      << "home leads back to the menu";
  EXPECT_EQ(ReadReport(report)["errors"], 0) << run.output;
}

TEST(E2eRun, FirstLaunchDefaultsAreWrittenOnceAndThePolicyIsAskedUntilAccepted) {
  TempDir dir;
  const auto data = dir.path() / "data";
  {
    auto store = SqliteKeyValueStore::Open(data / "progress.db");
    // Only consent is stored, so the run gets past the question while every other key is still
    // unset, as on a first launch.
    store->SetInt("IsConsentSetted", 1);
  }
  const auto report = dir.path() / "report.json";
  GameRun run =
      RunGame({"--headless", "--seconds", "6", "--data-dir", data.string(), "--report", report.string()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  {
    auto store = SqliteKeyValueStore::Open(data / "progress.db");
    EXPECT_FLOAT_EQ(store->GetFloat("Sound"), 1.0f);
    EXPECT_EQ(store->GetInt("Controls"), 0);
    EXPECT_EQ(store->GetInt("QualityLevel"), 3);
    // The key must be absent, not merely 0: showing the panel without an answer stores nothing.
    EXPECT_FALSE(store->HasKey("PrivacyPolicy"));
    // Both values differ from the defaults just checked (0 and 1.0), so a later launch that wrote
    // the defaults again would be noticed.
    store->SetInt("Controls", 2);
    store->SetFloat("Sound", 0.25f);
  }
  // The policy panel is up again on the next visit; accepting it is the last time it shows.
  const auto accept = dir.Write(
      "accept.json", R"({"events": [{"t": 5.5, "click": "Canvas/MainPanel/PolicyPanel/Box/Accept"}]})");
  run = RunGame({"--headless", "--seconds", "6", "--data-dir", data.string(), "--script", accept.string(),
                 "--report", report.string()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(ReadReport(report)["errors"], 0) << "the policy panel was there to accept";
  run = RunGame({"--headless", "--seconds", "6", "--data-dir", data.string(), "--script", accept.string(),
                 "--report", report.string()});
  // The same script now serves as a probe: its single click has no target, which counts as exactly
  // one error.
  EXPECT_EQ(ReadReport(report)["errors"], 1) << "no policy panel any more: the scripted click finds nothing";
  auto store = SqliteKeyValueStore::Open(data / "progress.db");
  EXPECT_EQ(store->GetInt("Controls"), 2) << "defaults never overwrite the player's values";
  EXPECT_FLOAT_EQ(store->GetFloat("Sound"), 0.25f);
  EXPECT_EQ(store->GetInt("PrivacyPolicy"), 1);
}

}  // namespace
}  // namespace truck::testing
