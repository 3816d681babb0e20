/*
 * Exercises buttons in two ways: by scene path through ActOnWidget, with operations bound in JSON,
 * and by simulated pointer steps, with listeners added in code. In the first, the bound operations
 * write to a journal that is compared in order along with the returned results and the logged
 * errors. In the second, the listeners fill a list and the tint of the button's image is compared
 * with the button's colours.
 */
#include <gmock/gmock.h>

#include "platform_ui/UiFixture.h"

namespace truck::testing {
namespace {

using ::testing::ElementsAreArray;

// A canvas with an interactable button whose click, press and release call the three kinds of bound
// operation; a locked (non-interactable) button; and a button under an inactive panel.
constexpr const char* kScene = R"([
  {"name": "Target", "components": [{"type": "BindingTarget"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Play", "components": [
      {"type": "UiRect", "sizeDelta": [200, 80]},
      {"type": "Image", "color": "#3366cc"},
      {"type": "Button",
       "onClick":   [{"target": "Target", "component": "BindingTarget", "op": "Hit"}],
       "onPress":   [{"target": "Target", "component": "BindingTarget", "op": "HitInt", "arg": 7}],
       "onRelease": [{"target": "Target", "component": "BindingTarget", "op": "HitString", "arg": "up"}]}]},
    {"name": "Locked", "components": [
      {"type": "Image"},
      {"type": "Button", "interactable": false,
       "onClick": [{"target": "Target", "component": "BindingTarget", "op": "Hit"}]}]},
    {"name": "Hidden", "active": false, "children": [
      {"name": "Play", "components": [
        {"type": "Image"},
        {"type": "Button", "onClick": [{"target": "Target", "component": "BindingTarget", "op": "Hit"}]}]}]}
  ]}
])";

// One action on the widget at a path; taken is the result ActOnWidget must return for it.
struct Act {
  WidgetAction action;
  std::string path;
  bool taken;
};

// The acts run in order on one loaded scene, so a press is still remembered by the release after
// it. The journal is the sum of the whole case, not of a single act.
struct ButtonCase {
  const char* name;
  std::vector<Act> acts;
  std::vector<std::string> journal;
  const char* error;  // a fragment of the logged error, or nullptr for none
};

class ButtonByPath : public UiTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonByPath, BindingsRunForWhatTakesTheAction) {
  LoadScene(kScene);
  // Created after the scene has loaded, so the error checks below concern the acts alone.
  LogCapture log;
  for (const Act& a : GetParam().acts)
    EXPECT_EQ(engine().input().ActOnWidget(a.path, a.action), a.taken) << a.path;
  // Order matters here: Hit is recorded as none, HitInt as int:7 and HitString as string:up.
  EXPECT_THAT(BindingTarget::Journal(), ElementsAreArray(GetParam().journal));
  // A case without an expected error demands an empty error log, so an unexpected message fails it
  // even when the journal is right.
  if (GetParam().error)
    EXPECT_TRUE(log.ContainsError(GetParam().error)) << ::testing::PrintToString(log.Errors());
  else
    EXPECT_THAT(log.Errors(), ::testing::IsEmpty());
}

// A click by path runs press, release and click in that order, the same journal as a press
// followed by a release. A release alone still runs onRelease but not onClick. A refused action
// returns false, runs no binding and logs the path with the reason.
INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonByPath,
    ::testing::Values(
        ButtonCase{
            "Click", {{WidgetAction::Click, "Canvas/Play", true}}, {"int:7", "string:up", "none"}, nullptr},
        ButtonCase{"PressOnly", {{WidgetAction::Press, "Canvas/Play", true}}, {"int:7"}, nullptr},
        ButtonCase{"PressThenReleaseIsAClick",
                   {{WidgetAction::Press, "Canvas/Play", true}, {WidgetAction::Release, "Canvas/Play", true}},
                   {"int:7", "string:up", "none"},
                   nullptr},
        ButtonCase{"ReleaseWithoutPressIsNoClick",
                   {{WidgetAction::Release, "Canvas/Play", true}},
                   {"string:up"},
                   nullptr},
        ButtonCase{"NotInteractable",
                   {{WidgetAction::Click, "Canvas/Locked", false}},
                   {},
                   "'Canvas/Locked': the widget is not interactable"},
        ButtonCase{"UnderInactivePanel",
                   {{WidgetAction::Click, "Canvas/Hidden/Play", false}},
                   {},
                   "'Canvas/Hidden/Play': no active object"},
        ButtonCase{"NotAWidget",
                   {{WidgetAction::Click, "Target", false}},
                   {},
                   "'Target': the object has no button"}),
    [](const auto& info) { return info.param.name; });

TEST_F(UiTest, ButtonListenersAndTintFollowThePointer) {
  GameObject& canvas = MakeCanvas();
  // Covers x 100 to 300 and y 100 to 200, so (150, 150) is on the button and (600, 600) is off it.
  GameObject& o = MakeAt(canvas, "Go", {100, 100, 200, 100});
  Image& image = o.AddComponent<Image>();
  Button& button = o.AddComponent<Button>();
  std::vector<std::string> heard;
  button.pressed.Add([&] { heard.push_back("press"); });
  button.released.Add([&] { heard.push_back("release"); });
  button.clicked.Add([&] { heard.push_back("click"); });

  Run({PointerDown({150, 150})});
  EXPECT_EQ(image.tint, button.pressedColor);
  // The pointer stays over the button after the release, so the tint to expect is the highlighted
  // one.
  Run({PointerUp({150, 150}), PointerMove({150, 150})});
  EXPECT_EQ(image.tint, button.highlightedColor);
  EXPECT_THAT(heard, ElementsAreArray({"press", "release", "click"}));

  // Released off the button: no click.
  heard.clear();
  // The button that took the press hears the release wherever it happens; the click also needs the
  // release to be on the button.
  Run({PointerDown({150, 150}), PointerUp({600, 600})});
  EXPECT_THAT(heard, ElementsAreArray({"press", "release"}));

  // Disabled by the flag: the pointer does nothing and the disabled tint shows.
  heard.clear();
  // Only the flag changes: the object stays active and the listeners stay attached, so the silence
  // comes from interactable alone.
  button.interactable = false;
  Run({PointerDown({150, 150}), PointerUp({150, 150})});
  EXPECT_THAT(heard, ::testing::IsEmpty());
  EXPECT_EQ(image.tint, button.disabledColor);
}

}  // namespace
}  // namespace truck::testing
