/*
 * Stacks widgets over one point, plays a pointer press and release there, and checks which button
 * records a click. Later siblings lie above earlier ones, and a canvas with a higher sort order
 * lies above the others. The topmost target takes the pointer even when it does nothing with it,
 * so a plain image or a disabled button hides what is below. The listeners write into a vector
 * owned by the test, which must outlive the pointer steps.
 */
#include <gmock/gmock.h>

#include "platform_ui/UiFixture.h"

namespace truck::testing {
namespace {

using ::testing::ElementsAreArray;

// Builds a UI in which the point (200, 200) is covered by several widgets; each button records its
// clicks by name.
struct RoutingCase {
  const char* name;
  std::function<void(UiTest&, std::vector<std::string>& clicks)> build;
  // Names in click order; empty when no button may hear the click.
  std::vector<std::string> clicks;
};

// Makes a button with an image for the pointer to hit, and returns it so that a case can change it
// further.
Button& AddButton(UiTest& t, GameObject& parent, const std::string& name, const Rect& r,
                  std::vector<std::string>& clicks) {
  GameObject& o = t.MakeAt(parent, name, r);
  o.AddComponent<Image>();
  Button& b = o.AddComponent<Button>();
  // The name is captured by copy because the argument may be a temporary built from a literal,
  // while the vector is captured by reference and belongs to the caller.
  b.clicked.Add([&clicks, name] { clicks.push_back(name); });
  return b;
}

class Routing : public UiTest, public ::testing::WithParamInterface<RoutingCase> {};

TEST_P(Routing, TopMostWidgetTakesTheClick) {
  std::vector<std::string> clicks;
  GetParam().build(*this, clicks);
  // Press and release share one point, so a button that receives them both counts a click.
  Run({PointerDown({200, 200}), PointerUp({200, 200})});
  EXPECT_THAT(clicks, ElementsAreArray(GetParam().clicks));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Routing,
    ::testing::Values(
        RoutingCase{"LaterSiblingIsOnTop",
                    [](UiTest& t, auto& clicks) {
                      GameObject& c = t.MakeCanvas();
                      AddButton(t, c, "A", {100, 100, 200, 200}, clicks);
                      // A spans 100 to 300 and B 150 to 350 on both axes, so both hold (200, 200)
                      // and only their order decides.
                      AddButton(t, c, "B", {150, 150, 200, 200}, clicks);
                    },
                    {"B"}},
        RoutingCase{"BlockingPanelSwallows",
                    [](UiTest& t, auto& clicks) {
                      GameObject& c = t.MakeCanvas();
                      AddButton(t, c, "A", {100, 100, 200, 200}, clicks);
                      // The panel covers the point and comes after A, but has no button: it takes
                      // the click and nobody hears it.
                      t.MakeAt(c, "Panel", {0, 0, 640, 360}).AddComponent<Image>();
                    },
                    {}},
        RoutingCase{"PanelThatIsNoTargetLetsThrough",
                    [](UiTest& t, auto& clicks) {
                      GameObject& c = t.MakeCanvas();
                      AddButton(t, c, "A", {100, 100, 200, 200}, clicks);
                      // The same panel as above, except that its image opts out of pointer hits.
                      t.MakeAt(c, "Panel", {0, 0, 640, 360}).AddComponent<Image>().raycastTarget = false;
                    },
                    {"A"}},
        RoutingCase{"InactivePanelLetsThrough",
                    [](UiTest& t, auto& clicks) {
                      GameObject& c = t.MakeCanvas();
                      AddButton(t, c, "A", {100, 100, 200, 200}, clicks);
                      GameObject& panel = t.MakeAt(c, "Panel", {0, 0, 640, 360});
                      panel.AddComponent<Image>();
                      panel.SetActive(false);
                    },
                    {"A"}},
        RoutingCase{"NonInteractableButtonOnTopSwallows",
                    [](UiTest& t, auto& clicks) {
                      GameObject& c = t.MakeCanvas();
                      AddButton(t, c, "A", {100, 100, 200, 200}, clicks);
                      // Being non-interactable silences B but does not make it transparent to the
                      // pointer, so A below stays silent too.
                      AddButton(t, c, "B", {150, 150, 200, 200}, clicks).interactable = false;
                    },
                    {}},
        RoutingCase{"ChildLabelGoesToItsButton",
                    [](UiTest& t, auto& clicks) {
                      GameObject& c = t.MakeCanvas();
                      Button& a = AddButton(t, c, "A", {100, 100, 200, 200}, clicks);
                      // The label has no UiRect and so fills the button. The pointer hits the text
                      // first, and the click must reach the button on its parent.
                      GameObject& label = t.world().CreateGameObject("Label", nullptr, &a.transform());
                      label.AddComponent<Text>().raycastTarget = true;
                    },
                    {"A"}},
        RoutingCase{"HigherSortOrderCanvasIsOnTop",
                    [](UiTest& t, auto& clicks) {
                      // Created first on purpose: creation order alone would favour the other
                      // canvas, so only the sort order can put A on top.
                      GameObject& top = t.MakeCanvas("Top", 5);
                      GameObject& bottom = t.MakeCanvas("Bottom", 0);
                      AddButton(t, top, "A", {100, 100, 200, 200}, clicks);
                      AddButton(t, bottom, "B", {100, 100, 200, 200}, clicks);
                    },
                    {"A"}},
        RoutingCase{"DialogWithACanvasOfItsOwnIsAboveLaterSiblings",
                    [](UiTest& t, auto& clicks) {
                      // A dialog inside a panel, with buttons added to the panel after it.
                      GameObject& c = t.MakeCanvas();
                      GameObject& panel = t.MakeAt(c, "Panel", {0, 0, 1280, 720});
                      Button& dialog = AddButton(t, panel, "Dialog", {0, 0, 1280, 720}, clicks);
                      Canvas& own = dialog.gameObject().AddComponent<Canvas>();
                      // The same reference size as the outer canvas, so the nested canvas does not
                      // bring a different scale.
                      own.referenceResolution = {1280, 720};
                      own.sortOrder = 5;
                      // Within one canvas this later sibling would lie above the dialog; the
                      // dialog wins only through its own canvas and sort order.
                      AddButton(t, panel, "Later", {100, 100, 200, 200}, clicks);
                    },
                    {"Dialog"}},
        RoutingCase{"MissesEverything",
                    [](UiTest& t, auto& clicks) {
                      GameObject& c = t.MakeCanvas();
                      // Spans 400 to 450 on both axes, well away from (200, 200).
                      AddButton(t, c, "A", {400, 400, 50, 50}, clicks);
                    },
                    {}}),
    [](const auto& info) { return info.param.name; });

TEST_F(UiTest, PressAndReleaseOnDifferentButtonsIsNoClick) {
  std::vector<std::string> clicks, releases;
  GameObject& c = MakeCanvas();
  Button& a = AddButton(*this, c, "A", {0, 0, 100, 100}, clicks);
  AddButton(*this, c, "B", {200, 0, 100, 100}, clicks);
  a.released.Add([&] { releases.push_back("A"); });
  // A spans x 0 to 100 and B 200 to 300, so the press lands on A and the release on B. Neither got
  // both, so neither is clicked.
  Run({PointerDown({50, 50}), PointerMove({250, 50}), PointerUp({250, 50})});
  EXPECT_THAT(clicks, ::testing::IsEmpty());
  EXPECT_THAT(releases, ElementsAreArray({"A"}));  // the pressed widget always hears its release
}

}  // namespace
}  // namespace truck::testing
