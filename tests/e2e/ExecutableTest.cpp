#include <gmock/gmock.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "e2e/RunGame.h"
#include "platform/store/SqliteKeyValueStore.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

using ::testing::HasSubstr;

struct BadArgs {
  const char* name;
  std::vector<std::string> args;
  const char* message;
};

class E2eBadArguments : public ::testing::TestWithParam<BadArgs> {};

TEST_P(E2eBadArguments, ExitNonZeroWithAClearMessage) {
  TempDir dir;
  dir.Write("broken.json", "{\"events\": [");
  dir.Write("badevent.json", R"({"events": [{"t": 1, "key": "NoSuchKey"}]})");
  std::vector<std::string> args = {"--headless", "--data-dir", dir.path().string()};
  for (std::string a : GetParam().args) {
    if (a.rfind("@", 0) == 0) a = (dir.path() / a.substr(1)).string();
    args.push_back(a);
  }
  const GameRun run = RunGame(args);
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

nlohmann::json ReadReport(const std::filesystem::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in);
}

TEST(E2eRun, FirstLaunchWaitsForTheConsentAnswerWithTimeStopped) {
  TempDir dir;
  const auto report = dir.path() / "report.json";
  const GameRun run = RunGame({"--headless", "--seconds", "2", "--dt", "0.02", "--data-dir",
                               (dir.path() / "data").string(), "--report", report.string()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr("100 frames"));
  const auto j = ReadReport(report);
  EXPECT_EQ(j["frames"], 100);
  EXPECT_EQ(j["gameTime"], 0.0) << "the consent question stops game time";
  EXPECT_NEAR(j["unscaledTime"].get<double>(), 2.0, 1e-9);
  EXPECT_EQ(j["errors"], 0);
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
    auto store = SqliteKeyValueStore::Open(dir.path() / "data" / "progress.db");
    EXPECT_EQ(store->GetInt("IsConsentSetted"), 1);
    EXPECT_EQ(store->GetInt("ConsentValue"), 1);
  }

  // A second launch goes straight to the loading screen: no script, menu after 5 s.
  run = RunGame({"--headless", "--seconds", "5.5", "--data-dir", data, "--report", report.string()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(ReadReport(report)["scenes"], nlohmann::json::array({"MainMenu"}));
}

}  // namespace
}  // namespace truck::testing
