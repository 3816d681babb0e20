/*
 * Checks how a route component takes its settings from a JSON file. The fixture gives the route
 * known points and one button path, writes a test's text to route.json in a temporary directory
 * and hands that path to ReadFile, which returns success as a bool and fills the shared error
 * string. Good files are checked for merging with what the route already holds. Bad ones must
 * yield a message naming the file and the problem, with the route left untouched.
 */
#include <gmock/gmock.h>

#include "mission/AutoplayRoute.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class AutoplayRouteTest : public EngineTest {
 public:
  // cruiseKmh and drive are not set here, so the 30 and true expected after a failed read are the
  // component's own defaults.
  AutoplayRouteTest() : route(Make("Level").AddComponent<AutoplayRoute>()) {
    route.points = {{1, 0, 2}, {3, 0, 4}};
    route.buttons = {"Canvas/Actions/CoupleTrailer"};
  }
  bool Read(const std::string& text) { return route.ReadFile(dir.Write("route.json", text).string(), error); }

  TempDir dir;
  AutoplayRoute& route;
  std::string error;
};

TEST_F(AutoplayRouteTest, AFileReplacesWhatItNamesAndKeepsTheRest) {
  ASSERT_TRUE(Read(R"({"points": [[-20, 0, -3], [5.5, 0, 7]], "cruiseKmh": 40})")) << error;
  EXPECT_THAT(route.points, ElementsAre(glm::vec3(-20, 0, -3), glm::vec3(5.5f, 0, 7)));
  EXPECT_FLOAT_EQ(route.cruiseKmh, 40);
  EXPECT_THAT(route.buttons, ElementsAre("Canvas/Actions/CoupleTrailer")) << "not named: kept";
  EXPECT_TRUE(route.drive);

  // This read builds on the result of the first. A key given as an empty list clears the buttons,
  // while the missing points key keeps the two points.
  ASSERT_TRUE(Read(R"({"drive": false, "buttons": []})")) << error;
  EXPECT_FALSE(route.drive);
  EXPECT_TRUE(route.buttons.empty());
  EXPECT_EQ(route.points.size(), 2u);
}

struct BadRoute {
  const char* name;
  const char* text;
  const char* error;
};

class AutoplayRouteErrors : public AutoplayRouteTest, public ::testing::WithParamInterface<BadRoute> {};

TEST_P(AutoplayRouteErrors, NameTheProblemAndLeaveTheRouteAsItWas) {
  EXPECT_FALSE(Read(GetParam().text));
  EXPECT_THAT(error, HasSubstr("route.json"));
  EXPECT_THAT(error, HasSubstr(GetParam().error));
  EXPECT_THAT(route.points, ElementsAre(glm::vec3(1, 0, 2), glm::vec3(3, 0, 4)));
  EXPECT_THAT(route.buttons, ElementsAre("Canvas/Actions/CoupleTrailer"));
  EXPECT_FLOAT_EQ(route.cruiseKmh, 30);
  EXPECT_TRUE(route.drive);
}

// Paths in the expected errors count from zero: /points/1 is the second point, [1, 2], which lacks
// a third number.
INSTANTIATE_TEST_SUITE_P(
    Files, AutoplayRouteErrors,
    ::testing::Values(BadRoute{"NotJson", "{\"points\": [", "not a JSON object"},
                      BadRoute{"NotAnObject", "[1, 2]", "not a JSON object"},
                      // A later bad key must not leave the earlier good ones applied.
                      BadRoute{"ShortPoint", R"({"cruiseKmh": 50, "points": [[0, 0, 0], [1, 2]]})",
                               "/points/1"},
                      BadRoute{"ButtonNotAPath", R"({"buttons": ["Canvas/A", 3]})", "/buttons/1"},
                      BadRoute{"UnknownKey", R"({"drive": false, "speed": 3})", "/speed"},
                      BadRoute{"NegativeSpeed", R"({"turnKmh": -4})", "/turnKmh"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AutoplayRouteTest, AMissingFileIsNamed) {
  EXPECT_FALSE(route.ReadFile((dir.path() / "none.json").string(), error));
  EXPECT_THAT(error, HasSubstr("none.json"));
  EXPECT_THAT(error, HasSubstr("cannot be read"));
}

}  // namespace
}  // namespace truck::testing
