/*
 * Checks how sliders and input fields turn input into values and which events they raise on the
 * way. Sliders are set from code and dragged with the pointer; input fields are focused, typed
 * into and left again. Listeners are attached before the first input and record what they hear, so
 * the tests catch superfluous events as well as missing ones. The last test loads a field from a
 * scene, with a label to show its text and a bound operation for the end of the edit.
 */
#include <gmock/gmock.h>

#include "platform_ui/UiFixture.h"

namespace truck::testing {
namespace {

using ::testing::ElementsAreArray;

// ---- Slider ----

struct SliderCase {
  const char* name;
  std::vector<float> set;     // SetValue calls, in order
  std::vector<float> events;  // values heard
  float value;                // final value
};

class SliderValues : public UiTest, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(SliderValues, ClampedAndHeardOnlyOnChange) {
  GameObject& canvas = MakeCanvas();
  Slider& slider = MakeAt(canvas, "Volume", {0, 0, 400, 40}).AddComponent<Slider>();
  std::vector<float> heard;
  // Added before the first SetValue, so the list holds every event of the case.
  slider.valueChanged.Add([&](float v) { heard.push_back(v); });
  for (float v : GetParam().set) slider.SetValue(v);
  EXPECT_THAT(heard, ElementsAreArray(GetParam().events));
  EXPECT_FLOAT_EQ(slider.value, GetParam().value);
}

// The new value is clamped first and compared with the current one afterwards: setting 5 on a
// slider at 1 becomes 1 and is silent. A fresh slider stands at 0, so setting 0 is silent too.
INSTANTIATE_TEST_SUITE_P(Cases, SliderValues,
                         ::testing::Values(SliderCase{"Change", {0.5f}, {0.5f}, 0.5f},
                                           SliderCase{"SameValueIsSilent", {0.5f, 0.5f}, {0.5f}, 0.5f},
                                           SliderCase{"AboveClampsToOne", {2.0f}, {1.0f}, 1.0f},
                                           SliderCase{"BelowClampsToZero", {0.3f, -1.0f}, {0.3f, 0.0f}, 0.0f},
                                           SliderCase{"ClampedToSameIsSilent", {1.0f, 5.0f}, {1.0f}, 1.0f},
                                           SliderCase{"StartValueIsSilent", {0.0f}, {}, 0.0f}),
                         [](const auto& info) { return info.param.name; });

TEST_F(UiTest, SliderFollowsThePointerAndMovesItsFill) {
  GameObject& canvas = MakeCanvas();
  GameObject& track = MakeAt(canvas, "Volume", {100, 100, 400, 40});
  track.AddComponent<Image>();
  Slider& slider = track.AddComponent<Slider>();
  GameObject& fill = world().CreateGameObject("Fill", nullptr, &track.transform());
  UiRect& fillRect = fill.AddComponent<UiRect>();
  fillRect.Stretch();
  fill.AddComponent<Image>();
  // The slider resizes this rect to show its value; the fill is a stretched child, so its size
  // follows the track.
  slider.fillRect = &fillRect;
  std::vector<float> heard;
  slider.valueChanged.Add([&](float v) { heard.push_back(v); });

  // The track runs from x = 100 to 500: (200 - 100) / 400 = 0.25 and (400 - 100) / 400 = 0.75. At
  // 900 the drag has left the track, but the slider still follows and clamps to 1. The release
  // there changes nothing and raises no event.
  Run({PointerDown({200, 120}), PointerMove({400, 120}), PointerMove({900, 120}), PointerUp({900, 120})});
  EXPECT_THAT(heard, ElementsAreArray({0.25f, 0.75f, 1.0f}));
  slider.SetValue(0.5f);
  // A value set from code moves the fill as a drag does: 0.5 of 400 is 200.
  EXPECT_EQ(ComputeRect(fill), (Rect{100, 100, 200, 40}));
}

// ---- InputField ----

struct FieldStep {
  // A function rather than a ready step, so the input is made when the case runs and not when the
  // table is built.
  std::function<StepInput::Step()> input;
  // The field's text and focus as they must be right after this step.
  std::string text;
  bool focused;
};

struct FieldCase {
  const char* name;
  // Counted in characters; 0 means no limit.
  int limit;
  std::vector<FieldStep> steps;
  // Texts passed to valueChanged over the whole case. Steps that leave the text as it was must add
  // nothing here.
  std::vector<std::string> changes;
  // Texts passed to endEdit, one for each time an edit ends; empty if the field is still focused
  // at the end.
  std::vector<std::string> endEdits;
};

class FieldEditing : public UiTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(FieldEditing, TypedTextBackspaceAndReturn) {
  GameObject& canvas = MakeCanvas();
  GameObject& o = MakeAt(canvas, "Name", {100, 100, 300, 50});
  o.AddComponent<Image>();
  InputField& field = o.AddComponent<InputField>();
  field.characterLimit = GetParam().limit;
  // Set in each case although the first steps expect empty text: the placeholder must never leak
  // into the field's value.
  field.placeholder = "Your name";
  std::vector<std::string> changes, ends;
  field.valueChanged.Add([&](const std::string& s) { changes.push_back(s); });
  field.endEdit.Add([&](const std::string& s) { ends.push_back(s); });

  for (const FieldStep& step : GetParam().steps) {
    // One Run per step, so text and focus are checked between inputs and not just at the end.
    Run({step.input()});
    EXPECT_EQ(field.text, step.text);
    EXPECT_EQ(field.isFocused(), step.focused) << step.text;
  }
  EXPECT_THAT(changes, ElementsAreArray(GetParam().changes));
  EXPECT_THAT(ends, ElementsAreArray(GetParam().endEdits));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FieldEditing,
    ::testing::Values(FieldCase{"TypeBackspaceReturn",
                                0,
                                {{[] {
                                    // A press alone does not focus the field; the release in the
                                    // next step does. A typed string is heard as one change, not
                                    // one per character, and after Return further typing is
                                    // ignored.
                                    return UiTest::PointerDown({150, 120});
                                  },
                                  "", false},
                                 {[] {
                                    return UiTest::PointerUp({150, 120});
                                  },
                                  "", true},
                                 {[] { return UiTest::Type("Hi there"); }, "Hi there", true},
                                 {[] { return UiTest::KeyTap(Key::Backspace); }, "Hi ther", true},
                                 {[] { return UiTest::KeyTap(Key::Return); }, "Hi ther", false},
                                 {[] { return UiTest::Type("ignored"); }, "Hi ther", false}},
                                {"Hi there", "Hi ther"},
                                {"Hi ther"}},
                      FieldCase{
                          "CharacterLimitCountsCharacters",
                          4,
                          {{[] {
                              // The accented letter takes two bytes in UTF-8, so the first text is
                              // three characters in five bytes. With a limit of 4 only the a of
                              // abc still fits, and z is dropped without an event. Backspace
                              // removes a whole character, both bytes of it.
                              return UiTest::PointerDown({150, 120});
                            },
                            "", false},
                           {[] {
                              // The expected strings are split before the a because it is a hex
                              // digit and would otherwise be read as part of the escape in front
                              // of it.
                              return UiTest::PointerUp({150, 120});
                            },
                            "", true},
                           {[] { return UiTest::Type("\xC3\xA9t\xC3\xA9"); }, "\xC3\xA9t\xC3\xA9", true},
                           {[] { return UiTest::Type("abc"); },
                            "\xC3\xA9t\xC3\xA9"
                            "a",
                            true},
                           {[] { return UiTest::Type("z"); },
                            "\xC3\xA9t\xC3\xA9"
                            "a",
                            true},
                           {[] { return UiTest::KeyTap(Key::Backspace); }, "\xC3\xA9t\xC3\xA9", true},
                           {[] { return UiTest::KeyTap(Key::Backspace); }, "\xC3\xA9t", true}},
                          {"\xC3\xA9t\xC3\xA9",
                           "\xC3\xA9t\xC3\xA9"
                           "a",
                           "\xC3\xA9t\xC3\xA9", "\xC3\xA9t"},
                          {}},
                      FieldCase{"TappingElsewhereEndsTheEdit",
                                0,
                                {{[] {
                                    return UiTest::PointerDown({150, 120});
                                  },
                                  "", false},
                                 {[] {
                                    return UiTest::PointerUp({150, 120});
                                  },
                                  "", true},
                                 {[] { return UiTest::Type("Al"); }, "Al", true},
                                 {[] {
                                    // This point is outside the field, which ends at (400, 150).
                                    // The edit ends on the press already, without waiting for a
                                    // release.
                                    return UiTest::PointerDown({900, 600});
                                  },
                                  "Al", false},
                                 {[] { return UiTest::Type("x"); }, "Al", false}},
                                {"Al"},
                                {"Al"}},
                      FieldCase{"BackspaceOnEmptyIsSilent",
                                0,
                                {{[] {
                                    return UiTest::PointerDown({150, 120});
                                  },
                                  "", false},
                                 {[] {
                                    // With the field focused but empty, Backspace has nothing to
                                    // remove and raises no event. Typed newline and tab characters
                                    // are dropped, and the newline does not end the edit as the
                                    // Return key does.
                                    return UiTest::PointerUp({150, 120});
                                  },
                                  "", true},
                                 {[] { return UiTest::KeyTap(Key::Backspace); }, "", true},
                                 {[] { return UiTest::Type("\n\t"); }, "", true}},
                                {},
                                {}}),
    [](const auto& info) { return info.param.name; });

TEST_F(UiTest, FieldShowsPlaceholderWhileEmptyAndBindsEndEdit) {
  LoadScene(R"([
    {"name": "Target", "components": [{"type": "BindingTarget"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Name", "components": [
        {"type": "UiRect", "sizeDelta": [300, 50]},
        {"type": "Image"},
        {"type": "InputField", "placeholder": "Your name", "characterLimit": 12, "textComponent": "Canvas/Name/Label",
         "onEndEdit": [{"target": "Target", "component": "BindingTarget", "op": "HitString", "arg": "done"}]}],
       "children": [{"name": "Label", "components": [{"type": "Text"}]}]}]}
  ])");
  GameObject* label = world().Find("Canvas/Name/Label");
  // Stops here if the label is missing, since it is dereferenced below.
  ASSERT_NE(label, nullptr);
  // Gives the field one frame before its label is read.
  Frames(1);
  EXPECT_EQ(label->GetComponent<Text>()->text, "Your name");
  // Clicking by path focuses the field just as pressing and releasing the pointer over it does, so
  // the typing that follows reaches it.
  ASSERT_TRUE(Ui::Click("Canvas/Name"));
  Run({Type("Sam"), KeyTap(Key::Return)});
  EXPECT_EQ(label->GetComponent<Text>()->text, "Sam");
  // The bound operation receives the argument written in the scene, done, and not the text that
  // was typed.
  EXPECT_THAT(BindingTarget::Journal(), ElementsAreArray({"string:done"}));
}

}  // namespace
}  // namespace truck::testing
