// The corner fit: which side of the reference the marker is on decides whether the element grows or
// shrinks by one step a frame, and the element settles where the marker meets the reference.
#include <gmock/gmock.h>

#include <vector>

#include "menus/CornerFit.h"
#include "platform/log/Log.h"
#include "platform/object/Transform.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

using Corner = CornerFit::Corner;

class CornerFitTest : public EngineTest {
 public:
  // An element, a marker and a reference, all at the top level.
  CornerFit& Make(Corner corner, glm::vec3 marker, glm::vec3 reference) {
    // The qualified name is needed because this class's own Make hides the one it inherits.
    GameObject& element = EngineTest::Make("Element");
    GameObject& ref = EngineTest::Make("Reference");
    ref.transform().SetPosition(reference);
    GameObject& markerObject = EngineTest::Make("Marker");
    markerObject.transform().SetPosition(marker);
    // The component sits on the marker and scales another object: the marker's position is
    // compared with the reference, and the element takes the change.
    CornerFit& fit = markerObject.AddComponent<CornerFit>();
    fit.fitting = true;
    fit.objectToScale = &element;
    fit.corner = corner;
    fit.reference = &ref;
    return fit;
  }
  static glm::vec3 ScaleOf(const CornerFit& fit) { return fit.objectToScale->transform().localScale(); }
};

struct SideCase {
  const char* name;
  Corner corner;
  glm::vec3 marker;
  // Added to the starting scale of 1, so 0.01 means 1.01. The cases leave the step at its default,
  // which these values therefore pin down.
  float change;  // of every axis of the element's scale after one frame
};

class Sides : public CornerFitTest, public ::testing::WithParamInterface<SideCase> {};

// Growth needs the marker inside on both axes: right of and above the reference for BottomLeft,
// left of and below it for TopRight. Being outside on one axis is enough to shrink, and the cases
// level on one axis do not step.
TEST_P(Sides, OneFrameChangesTheScaleByOneStepOrNotAtAll) {
  // The reference stands at depth 5 and the markers at -3, 0 or 7, so a comparison that used z
  // would show up here.
  CornerFit& fit = Make(GetParam().corner, GetParam().marker, {0, 0, 5});
  Frames(1);
  const float want = 1 + GetParam().change;
  EXPECT_NEAR(ScaleOf(fit).x, want, 1e-6);
  EXPECT_NEAR(ScaleOf(fit).y, want, 1e-6);
  EXPECT_NEAR(ScaleOf(fit).z, want, 1e-6);
}

// The reference is at the origin; z never matters.
INSTANTIATE_TEST_SUITE_P(
    Cases, Sides,
    ::testing::Values(SideCase{"BottomLeftAboveRightGrows", Corner::BottomLeft, {1, 2, -3}, 0.01f},
                      SideCase{"BottomLeftBelowLeftShrinks", Corner::BottomLeft, {-1, -2, 0}, -0.01f},
                      SideCase{"BottomLeftBelowRightShrinks", Corner::BottomLeft, {1, -2, 0}, -0.01f},
                      SideCase{"BottomLeftAboveLeftShrinks", Corner::BottomLeft, {-1, 2, 0}, -0.01f},
                      SideCase{"BottomLeftLevelInXStays", Corner::BottomLeft, {0, 2, 0}, 0},
                      SideCase{"BottomLeftLevelInYStays", Corner::BottomLeft, {1, 0, 0}, 0},
                      SideCase{"TopRightBelowLeftGrows", Corner::TopRight, {-1, -2, 7}, 0.01f},
                      SideCase{"TopRightAboveRightShrinks", Corner::TopRight, {1, 2, 0}, -0.01f},
                      SideCase{"TopRightBelowRightShrinks", Corner::TopRight, {1, -2, 0}, -0.01f},
                      SideCase{"TopRightAboveLeftShrinks", Corner::TopRight, {-1, 2, 0}, -0.01f},
                      SideCase{"TopRightLevelInYStays", Corner::TopRight, {-1, 0, 0}, 0},
                      SideCase{"UnknownCornerStays", static_cast<Corner>(2), {1, 2, 0}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CornerFitTest, AMarkerInsideGrowsTheElementUntilItCrossesAndThenSwings) {
  // The marker is the element's bottom-left corner, so it moves out as the element grows.
  CornerFit& fit = Make(Corner::BottomLeft, {0, 0, 0}, {-1.055f, -1.055f, 0});
  // As a child at local -1 the marker's world x and y are minus the element's scale, so each step
  // of the scale also moves the marker.
  fit.transform().SetParent(&fit.objectToScale->transform(), false);
  fit.transform().SetLocalPosition({-1, -1, 0});
  std::vector<float> scales;
  for (int i = 0; i < 10; ++i) {
    Frames(1);
    scales.push_back(ScaleOf(fit).x);
  }
  // At 1.05 the marker is at -1.05, still inside -1.055, so the scale grows to 1.06. At -1.06 it
  // is outside and the scale goes back to 1.05. The reference lies between two steps, so the
  // marker is never level with it and the swing goes on.
  const std::vector<float> want = {1.01f, 1.02f, 1.03f, 1.04f, 1.05f, 1.06f, 1.05f, 1.06f, 1.05f, 1.06f};
  ASSERT_EQ(scales.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(scales[i], want[i], 1e-5) << "frame " << i + 1;
}

TEST_F(CornerFitTest, TheStepIsWhatIsSetPerAxisAndPerFrame) {
  CornerFit& fit = Make(Corner::TopRight, {-1, -1, 0}, {0, 0, 0});
  fit.step = {0.05f, 0, 0.02f};
  Frames(3);
  // Steps are added, not compounded: 1 + 3 * 0.05 = 1.15, where multiplying by 1.05 three times
  // would give about 1.158. The marker is not a child of the element, so it stays inside for all
  // three frames.
  EXPECT_NEAR(ScaleOf(fit).x, 1.15f, 1e-5);
  EXPECT_NEAR(ScaleOf(fit).y, 1.0f, 1e-6);
  EXPECT_NEAR(ScaleOf(fit).z, 1.06f, 1e-5);
}

TEST_F(CornerFitTest, ClearedItChangesNothingButStillLogsTheMarker) {
  CornerFit& fit = Make(Corner::BottomLeft, {1.5f, 2, -3}, {0, 0, 0});
  // The marker is up and right of the reference, which would make a BottomLeft element grow, so
  // the unchanged scale is due to this flag alone.
  fit.fitting = false;
  fit.logMarker = true;
  LogCapture log;
  Frames(2);
  EXPECT_EQ(ScaleOf(fit), glm::vec3(1));
  // One entry a frame, written at error level.
  EXPECT_EQ(log.Errors().size(), 2u);
  EXPECT_TRUE(log.ContainsError("(1.500, 2.000, -3.000)"));
}

TEST_F(CornerFitTest, WithoutLoggingNothingIsWritten) {
  // Fitting is on and the marker is inside, so the element is being scaled while the log stays
  // empty.
  Make(Corner::BottomLeft, {1, 1, 0}, {0, 0, 0});
  LogCapture log;
  Frames(2);
  EXPECT_THAT(log.Errors(), ::testing::IsEmpty());
}

}  // namespace
}  // namespace truck::testing
