/*
 * Runs JSON event scripts through the engine and checks what game code then reads from Input, and
 * that broken scripts are refused with a useful message. Script() parses the text, the engine
 * takes over the source, and events are applied as frames run, so an assertion holds only once the
 * frames leading to its event have run. Events are timed either by frame number, where the first
 * frame run is 1, or by seconds.
 */
#include <gmock/gmock.h>

#include "platform/input/ScriptedInput.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

using ScriptedInputTest = EngineTest;

// A script that fails to parse is recorded as a test failure with the parser's message and gives
// null, so the empty result is never dereferenced.
std::unique_ptr<ScriptedInput> Script(const std::string& json) {
  std::string error;
  auto s = ScriptedInput::FromJson(json, "script", error);
  EXPECT_TRUE(s) << error;
  return s ? std::make_unique<ScriptedInput>(std::move(*s)) : nullptr;
}

TEST_F(ScriptedInputTest, KeysHaveDownHeldAndUpEdges) {
  engine().SetInputSource(Script(R"({"events": [{"frame": 2, "key": "W", "down": true},
                                                {"frame": 4, "key": "W", "down": false}]})"));
  const Input& in = engine().input();
  std::vector<std::string> seen;
  for (int f = 1; f <= 5; ++f) {
    engine().Frame();
    // The states are joined into one word: the press frame reads "downheld" because edge and held
    // state are both true on it, while the release frame reads just "up".
    seen.push_back(std::string(in.GetKeyDown(Key::W) ? "down" : "") + (in.GetKey(Key::W) ? "held" : "") +
                   (in.GetKeyUp(Key::W) ? "up" : ""));
  }
  EXPECT_THAT(seen, ::testing::ElementsAre("", "downheld", "held", "up", ""));
}

TEST_F(ScriptedInputTest, PointerScrollTiltAndTextByTime) {
  engine().SetInputSource(Script(R"({"events": [{"t": 0.05, "pointer": [100, 50]},
                                                {"t": 0.05, "button": 0, "down": true},
                                                {"t": 0.1, "pointer": [110, 40]},
                                                {"t": 0.1, "scroll": [0, -2]},
                                                {"t": 0.1, "tilt": [0.5, -0.8, 0]},
                                                {"t": 0.1, "text": "Ann"}]})"));
  const Input& in = engine().input();
  Frames(3);  // 0.05 s
  EXPECT_EQ(in.pointerPosition(), glm::vec2(100, 50));
  EXPECT_TRUE(in.GetPointerButtonDown(0));
  Frames(3);  // 0.1 s
  // Measured from the previous pointer position: (110, 40) - (100, 50) = (10, -10).
  EXPECT_EQ(in.pointerDelta(), glm::vec2(10, -10));
  EXPECT_EQ(in.scroll(), glm::vec2(0, -2));
  EXPECT_EQ(in.acceleration(), glm::vec3(0.5f, -0.8f, 0));
  EXPECT_EQ(in.typedText(), "Ann");
  EXPECT_TRUE(in.GetPointerButton(0));
  // The press lies three frames back, so the button is still held but its edge has passed.
  EXPECT_FALSE(in.GetPointerButtonDown(0));
  Frames(1);
  EXPECT_EQ(in.scroll(), glm::vec2(0, 0)) << "scroll and text last one frame";
  EXPECT_EQ(in.typedText(), "");
}

TEST_F(ScriptedInputTest, WidgetActionsGoToTheInstalledHandler) {
  std::vector<std::string> acts;
  engine().input().SetWidgetHandler([&](const std::string& path, WidgetAction a) {
    acts.push_back(path + (a == WidgetAction::Click   ? " click"
                           : a == WidgetAction::Press ? " press"
                                                      : " release"));
    return true;
  });
  engine().SetInputSource(Script(R"({"events": [{"frame": 1, "press": "Canvas/Gas"},
                                                {"frame": 2, "release": "Canvas/Gas"},
                                                {"frame": 2, "click": "Canvas/Pause"}]})"));
  // Frame 2 carries two events, which must arrive in script order: the release before the click.
  Frames(2);
  EXPECT_THAT(acts, ::testing::ElementsAre("Canvas/Gas press", "Canvas/Gas release", "Canvas/Pause click"));
}

TEST_F(ScriptedInputTest, WithoutAUserInterfaceAClickIsAnError) {
  LogCapture log;
  engine().SetInputSource(Script(R"({"events": [{"frame": 1, "click": "Canvas/Play"}]})"));
  Frames(1);
  EXPECT_TRUE(log.ContainsError("Canvas/Play"));
}

TEST(ScriptedInputErrors, NameTheScriptAndTheEvent) {
  // The first faulty event is the one reported: in the second case event 0 has a time but no
  // action, so the unknown key in event 1 is not what the message names.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"events": [{"key": "W"}]})", "event 0: an event needs \"t\" or \"frame\""},
      {R"({"events": [{"t": 1}, {"t": 2, "key": "Nope"}]})", "event 0: an event needs one of"},
      {R"({"events": [{"t": 1, "key": "W"}, {"t": 2, "button": 7}]})", "event 1: \"button\" is 0, 1 or 2"},
      {R"({"events": [{"t": -1, "key": "W"}]})", "event 0: \"t\" is a number of seconds"},
      {R"({"events": [{"t": 1, "tilt": [1, 2]}]})", "event 0: \"tilt\" is [x, y, z]"},
      {R"({"evnts": []})", "an object with an \"events\" list"},
      {R"([)", "not valid JSON"},
  };
  for (const auto& [json, message] : cases) {
    std::string error;
    EXPECT_FALSE(ScriptedInput::FromJson(json, "s.json", error)) << json;
    EXPECT_THAT(error, ::testing::HasSubstr("s.json: ")) << json;
    EXPECT_THAT(error, ::testing::HasSubstr(message)) << json;
  }
}

}  // namespace
}  // namespace truck::testing
