/*
 * Builds small animated objects from JSON, steps time forward and compares the animator's state
 * and the resulting pose with values worked out from the key frames. The crane covers bool
 * conditions, exit times, blending and time scale; the barrier covers triggers, direct play and
 * enabling. Content tests spoil one detail of a valid controller and expect the build to fail with
 * a precise message. The last tests load controllers from files in a temporary directory instead
 * of inline JSON.
 */
#include <gmock/gmock.h>

#include "platform/animation/Animator.h"
#include "platform/log/Log.h"
#include "platform_animation/ContentFixture.h"

namespace truck::testing {
namespace {

using ::testing::HasSubstr;

// A crane whose hook goes down while "lowered" is set and back up when it is cleared.
Json CraneController() {
  // Idle has a single key and so holds the hook at height 2. Lower takes one second from 2 to 0
  // and Raise two seconds back, so both have the hook at 1 halfway. Idle is left as soon as the
  // bool is set, while transitions marked exitTime wait for their state to finish. Tests below
  // edit states and transitions by index, so their order matters.
  return Json::parse(R"({
    "defaultState": "Idle",
    "parameters": [{"name": "lowered", "type": "bool", "value": false}],
    "states": [
      {"name": "Idle", "duration": 1, "loop": true,
       "tracks": [{"path": "Arm/Hook", "property": "position", "keys": [{"time": 0, "value": [0, 2, 0]}]}]},
      {"name": "Lower", "duration": 1,
       "tracks": [{"path": "Arm/Hook", "property": "position",
                   "keys": [{"time": 0, "value": [0, 2, 0]}, {"time": 1, "value": [0, 0, 0]}]}]},
      {"name": "Raise", "duration": 2,
       "tracks": [{"path": "Arm/Hook", "property": "position",
                   "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [0, 2, 0]}]}]}],
    "transitions": [
      {"from": "Idle", "to": "Lower", "conditions": [{"parameter": "lowered", "mode": "true"}]},
      {"from": "Lower", "to": "Raise", "exitTime": true, "conditions": [{"parameter": "lowered", "mode": "false"}]},
      {"from": "Raise", "to": "Idle", "exitTime": true}]
  })");
}

// The controller may be an inline object or a string holding a file path. Fields in extra are
// merged into the Animator component and replace fields of the same name.
Json Crane(const Json& controller, const std::string& extra = "{}") {
  Json animator = {{"type", "Animator"}, {"controller", controller}};
  animator.update(Json::parse(extra));
  return Json::array(
      {{{"name", "Crane"},
        {"components", Json::array({animator})},
        {"children", Json::array({{{"name", "Arm"}, {"children", Json::array({{{"name", "Hook"}}})}}})}}});
}

// A barrier that swings open on a trigger and closes on another.
Json Barrier() {
  // The empty path makes the tracks turn the barrier object itself. Neither trigger is declared
  // under parameters; they appear only in the conditions. The star lets Open be entered from any
  // state, and no transition here waits for an exit time.
  return Json::parse(R"([{"name": "Barrier", "components": [{"type": "Animator", "controller": {
    "defaultState": "Closed",
    "states": [
      {"name": "Closed", "duration": 1, "loop": true,
       "tracks": [{"path": "", "property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0]}]}]},
      {"name": "Open", "duration": 2,
       "tracks": [{"path": "", "property": "rotation",
                   "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [0, 0, 90]}]}]}],
    "transitions": [
      {"from": "*", "to": "Open", "conditions": [{"parameter": "open", "mode": "trigger"}]},
      {"from": "Open", "to": "Closed", "conditions": [{"parameter": "close", "mode": "trigger"}]}]
  }}]}])");
}

class AnimatorTest : public ContentTest {
 protected:
  // Uses EXPECT because the fatal ASSERT macros work only in functions that return void.
  Animator& Load(const Json& objects) {
    GameObject* root = Build(objects, "crane.json");
    EXPECT_NE(root, nullptr);
    return *root->GetComponent<Animator>();
  }
  // Looks the hook up by path on every call, so it also works after a test has restarted the world
  // and built a new crane.
  float HookY() { return world().Find("Crane/Arm/Hook")->transform().localPosition().y; }
};

// The beats run on one crane without a reset, so each starts where the one before it stopped, and
// inserting or reordering one shifts the expected values of those after it.
TEST_F(AnimatorTest, CraneHookFollowsTheBoolThroughLowerAndRaise) {
  Animator& crane = Load(Crane(CraneController()));
  struct Beat {
    const char* what;
    std::function<void()> act;
    double seconds;
    const char* state;
    float hookY;
  };
  // Lower ends after the third beat, but its exit also needs the bool cleared, so the fourth beat
  // stays at 0. Clearing it then starts Raise at once, because the exit time has already passed,
  // and one of its two seconds gives height 1. The final 1.05 seconds go slightly past the end of
  // Raise to leave room for the change to Idle.
  const std::vector<Beat> beats = {
      {"idle holds the raised pose", [] {}, 0.5, "Idle", 2.0f},
      {"setting the bool starts lowering", [&] { crane.SetBool("lowered", true); }, 0.5, "Lower", 1.0f},
      {"lowered at the end of the state", [] {}, 0.5, "Lower", 0.0f},
      {"stays down while the bool holds", [] {}, 1.0, "Lower", 0.0f},
      {"clearing it raises halfway in a second", [&] { crane.SetBool("lowered", false); }, 1.0, "Raise",
       1.0f},
      {"back to idle once raised", [] {}, 1.05, "Idle", 2.0f},
  };
  for (const Beat& b : beats) {
    SCOPED_TRACE(b.what);
    b.act();
    Seconds(b.seconds);
    EXPECT_EQ(crane.currentStateName(), b.state);
    EXPECT_NEAR(HookY(), b.hookY, 0.02f);
  }
  // Taking transitions does not alter a bool, unlike a trigger, which is used up; it keeps the
  // value last set.
  EXPECT_FALSE(crane.GetBool("lowered"));
}

TEST_F(AnimatorTest, BarrierRotationAndNormalizedTimeFollowTheOpenState) {
  Animator& barrier = Load(Barrier());
  const Transform& t = barrier.transform();
  Frames(10);
  EXPECT_EQ(barrier.currentStateName(), "Closed");
  barrier.SetTrigger("open");
  Frames(1);
  EXPECT_EQ(barrier.currentStateName(), "Open");
  // A consumed trigger does not take the any-state transition again after a jump away.
  barrier.Play("Closed");
  Frames(2);
  EXPECT_EQ(barrier.currentStateName(), "Closed");

  // Play enters the state directly, without a trigger, and starts its clock at zero, from which
  // the samples are timed.
  barrier.Play("Open");
  struct Sample {
    double seconds;  // since Play
    float normalized, angleZ;
  };
  double at = 0;
  // Open lasts two seconds and turns 90 degrees, so 0.5 seconds gives 0.25 and 22.5 degrees. The
  // sample at 3 seconds checks that a state without loop stops at 1 and 90 instead of wrapping
  // round.
  for (const Sample& s : {Sample{0.5, 0.25f, 22.5f}, Sample{1.0, 0.5f, 45.0f}, Sample{2.0, 1.0f, 90.0f},
                          Sample{3.0, 1.0f, 90.0f}}) {
    SCOPED_TRACE(s.seconds);
    // Sample times count from Play, so only the difference to the previous sample is run: 0.5,
    // 0.5, 1 and 1 seconds.
    Seconds(s.seconds - at);
    at = s.seconds;
    EXPECT_NEAR(barrier.normalizedTime(), s.normalized, 0.01f);
    EXPECT_NEAR(t.localEulerAngles().z, s.angleZ, 0.5f);
  }
  barrier.SetTrigger("close");
  Frames(1);
  EXPECT_EQ(barrier.currentStateName(), "Closed");
  EXPECT_NEAR(t.localEulerAngles().z, 0.0f, 0.01f);
}

TEST_F(AnimatorTest, EnablingRestartsTheDefaultStateAndDisabledHoldsThePose) {
  Animator& barrier = Load(Barrier());
  barrier.Play("Open");
  Seconds(1);
  const float held = barrier.transform().localEulerAngles().z;
  // One second into a two-second swing is 45 degrees. This is fatal because holding a pose proves
  // nothing if the barrier never left its closed angle.
  ASSERT_NEAR(held, 45.0f, 0.5f);
  barrier.SetEnabled(false);
  Seconds(1);
  EXPECT_NEAR(barrier.transform().localEulerAngles().z, held, 1e-4f);
  EXPECT_EQ(barrier.currentStateName(), "Open");

  // The state and its clock are reset inside this call, before any frame runs. The pose is checked
  // only after the next frame.
  barrier.SetEnabled(true);
  EXPECT_EQ(barrier.currentStateName(), "Closed");
  EXPECT_FLOAT_EQ(barrier.normalizedTime(), 0.0f);
  Frames(1);
  EXPECT_NEAR(barrier.transform().localEulerAngles().z, 0.0f, 0.01f);
}

TEST_F(AnimatorTest, TimeScaleZeroFreezesUnlessUnscaled) {
  struct Case {
    const char* updateMode;
    float hookYAfterHalfSecond;
  };
  for (const Case& c : {Case{"normal", 2.0f}, Case{"unscaled", 1.0f}}) {
    SCOPED_TRACE(c.updateMode);
    // Each case gets a fresh world; two objects named Crane would make the path lookup in HookY
    // ambiguous.
    Restart(GameAssets());
    Animator& crane =
        Load(Crane(CraneController(), std::string(R"({"updateMode": ")") + c.updateMode + "\"}"));
    Frames(1);
    // The scale is global, so it is put back to 1 further down. In the frozen half second the
    // normal crane stays at 2, while the unscaled one gets halfway through Lower, to 1.
    Time::SetTimeScale(0);
    crane.SetBool("lowered", true);
    Seconds(0.5);
    EXPECT_NEAR(HookY(), c.hookYAfterHalfSecond, 0.02f);
    Time::SetTimeScale(1);
    Seconds(0.5);
    EXPECT_EQ(crane.currentStateName(), "Lower");
    // Both modes must move once the scale is 1 again, which shows that the normal crane was paused
    // and had not lost its bool.
    EXPECT_LT(HookY(), c.hookYAfterHalfSecond);
  }
}

TEST_F(AnimatorTest, CrossfadeStartsFromTheHeldPose) {
  Json controller = CraneController();
  // Transition 0 is the one from Idle to Lower; it now takes half a second to blend.
  controller["transitions"][0]["blend"] = 0.5;
  Animator& crane = Load(Crane(controller));
  Frames(1);
  crane.SetBool("lowered", true);
  Frames(1);
  EXPECT_TRUE(crane.isInTransition());
  // Halfway through the blend: between the held 2 and the state's own value.
  Seconds(0.25);
  // The new state's clock runs during the blend: 1 frame plus 15 makes 16 at 60 per second, so its
  // own value is about 1.47. The blended height must lie clearly between that and the held 2.
  const float own = 2.0f - 2.0f * 16 / 60;
  EXPECT_GT(HookY(), own + 0.1f);
  EXPECT_LT(HookY(), 2.0f - 0.1f);
  Seconds(0.5);
  EXPECT_FALSE(crane.isInTransition());
  // After 46 frames the blend is over and the state's own value counts alone, about 0.47. Had the
  // clock waited for the blend, the hook would be higher.
  EXPECT_NEAR(HookY(), 2.0f - 2.0f * 46 / 60, 0.01f);
}

TEST_F(AnimatorTest, ContentErrorsNameTheFileObjectAndProblem) {
  struct Case {
    const char* what;
    // Changes a fresh copy of the crane controller in place. It may also replace the whole value,
    // as the missing file case does by assigning a path.
    std::function<void(Json&)> spoil;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"unknown field in a state", [](Json& c) { c["states"][0]["lenght"] = 2; }, "unknown field 'lenght'"},
      {"transition to a missing state", [](Json& c) { c["transitions"][0]["to"] = "Sink"; },
       "no state 'Sink'"},
      {"keys out of order", [](Json& c) { c["states"][1]["tracks"][0]["keys"][1]["time"] = -1; },
       "key time -1 is outside 0..1"},
      {"unknown property name", [](Json& c) { c["states"][0]["tracks"][0]["property"] = "colour"; },
       "expected one of 'position', 'rotation', 'scale', got 'colour'"},
      {"condition mode against a declared bool",
       [](Json& c) { c["transitions"][0]["conditions"][0]["mode"] = "greater"; },
       "parameter 'lowered' is a bool"},
      {"missing default state", [](Json& c) { c["defaultState"] = "Parked"; }, "default state 'Parked'"},
      {"no controller file", [](Json& c) { c = "animations/Missing.json"; },
       "no controller file 'animations/Missing.json'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Json controller = CraneController();
    c.spoil(controller);
    LogCapture log;
    EXPECT_EQ(Build(Crane(controller), "crane.json"), nullptr);
    // Fatal, because front on an empty list is undefined behaviour.
    ASSERT_FALSE(log.Errors().empty());
    EXPECT_THAT(log.Errors().front(), HasSubstr("crane.json: Crane: Animator.controller: "));
    EXPECT_TRUE(log.ContainsError(c.message)) << ::testing::PrintToString(log.Errors());
    // A failed build must not leave a half-made object in the world.
    EXPECT_EQ(world().Find("Crane"), nullptr);
  }
}

// The same misspelt name is used twice but reported once, and ElementsAre also rules out further
// errors. The float 1 is not converted to true for the bool, so the crane stays in Idle.
TEST_F(AnimatorTest, ParameterMisuseLogsOnceAndChangesNothing) {
  Animator& crane = Load(Crane(CraneController()));
  LogCapture log;
  crane.SetBool("lowerd", true);
  crane.SetBool("lowerd", true);
  crane.SetFloat("lowered", 1.0f);
  Seconds(0.5);
  EXPECT_EQ(crane.currentStateName(), "Idle");
  EXPECT_THAT(log.Errors(), ::testing::ElementsAre(
                                "Animator on 'Crane': SetBool: no parameter 'lowerd'",
                                "Animator on 'Crane': SetFloat: parameter 'lowered' is a bool, not a float"));
}

class ControllerFileTest : public ContentTest {
 protected:
  ControllerFileTest() : ContentTest(assets_.path()) {}
  // Static because the base class constructor needs the path, and it runs before non-static
  // members exist. All tests of this class share the directory, so they write files with different
  // names.
  static inline TempDir assets_;
};

TEST_F(ControllerFileTest, AnimatorsShareAControllerFile) {
  assets_.Write("animations/Crane.json", CraneController().dump());
  GameObject* a = Build(Crane("animations/Crane.json"), "a.json");
  GameObject* b = Build(Crane("animations/Crane.json"), "b.json");
  ASSERT_TRUE(a && b);
  Animator& first = *a->GetComponent<Animator>();
  // Both animators refer to the same loaded controller, while parameters and playback belong to
  // each one: setting the bool on the first leaves the second in Idle.
  EXPECT_EQ(first.controller.controller, b->GetComponent<Animator>()->controller.controller);
  first.SetBool("lowered", true);
  Seconds(1.1);
  EXPECT_EQ(first.currentStateName(), "Lower");
  // Searched from the object's own transform, as both roots are called Crane and a search of the
  // whole world could not tell them apart.
  EXPECT_NEAR(a->transform().Find("Arm/Hook")->localPosition().y, 0.0f, 0.01f);
  EXPECT_EQ(b->GetComponent<Animator>()->currentStateName(), "Idle");
}

TEST_F(ControllerFileTest, ErrorsInAControllerFileNameThatFile) {
  Json broken = CraneController();
  broken["states"][0]["tracks"][0]["keys"][0]["valeu"] = 1;
  const auto file = assets_.Write("animations/Broken.json", broken.dump());
  LogCapture log;
  EXPECT_EQ(Build(Crane("animations/Broken.json"), "crane.json"), nullptr);
  // The message names the object that refers to the controller first, then the full path of the
  // controller file holding the bad field.
  EXPECT_TRUE(log.ContainsError("crane.json: Crane: Animator.controller: " + file.string() +
                                ": unknown field 'valeu'"))
      << ::testing::PrintToString(log.Errors());
}

}  // namespace
}  // namespace truck::testing
