// The testers' shortcuts reach the game only through --developer: a mission's Tab key switches it to
// fast time with the flag and does nothing without it.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "e2e/RunGame.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

struct Flag {
  const char* name;
  bool developer;
  double gameSeconds;  // after 6 s of frames with Tab tapped at 2 s
};

class E2eDeveloperFlag : public ::testing::TestWithParam<Flag> {};

TEST_P(E2eDeveloperFlag, GatesTheFastTimeKey) {
  const Flag& f = GetParam();
  TempDir dir;
  const auto data = dir.path() / "data";
  const auto report = dir.path() / "report.json";
  ReturningPlayer(data, 1);
  dir.Write("tab.json", R"({"events": [{"t": 2.0, "key": "Tab", "down": true},
                                       {"t": 2.1, "key": "Tab", "down": false}]})");
  std::vector<std::string> args = {"--headless",
                                   "--scene",
                                   "GamePlay",
                                   "--seconds",
                                   "6",
                                   "--script",
                                   (dir.path() / "tab.json").string(),
                                   "--data-dir",
                                   data.string(),
                                   "--report",
                                   report.string()};
  if (f.developer) args.push_back("--developer");
  const GameRun run = RunGame(args);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const auto summary = ReadReport(report);
  EXPECT_NEAR(summary["unscaledTime"].get<double>(), 6.0, 0.05);
  EXPECT_NEAR(summary["gameTime"].get<double>(), f.gameSeconds, 0.1);
}

INSTANTIATE_TEST_SUITE_P(Runs, E2eDeveloperFlag,
                         ::testing::Values(Flag{"Player", false, 6.0},
                                           Flag{"Developer", true, 2.0 + 4 * 4.0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace truck::testing
