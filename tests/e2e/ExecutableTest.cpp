#include <gmock/gmock.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "e2e/RunGame.h"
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

TEST(E2eRun, HeadlessRunWritesItsReport) {
  TempDir dir;
  const auto report = dir.path() / "report.json";
  const GameRun run = RunGame({"--headless", "--seconds", "2", "--dt", "0.02", "--data-dir",
                               (dir.path() / "data").string(), "--report", report.string()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr("100 frames"));
  std::ifstream in(report);
  const auto j = nlohmann::json::parse(in);
  EXPECT_EQ(j["frames"], 100);
  EXPECT_NEAR(j["gameTime"].get<double>(), 2.0, 1e-9);
  EXPECT_EQ(j["errors"], 0);
  EXPECT_EQ(j["scenes"], nlohmann::json::array({"Launch"}));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "data" / "progress.db"))
      << "the store lives in the data dir";
}

}  // namespace
}  // namespace truck::testing
