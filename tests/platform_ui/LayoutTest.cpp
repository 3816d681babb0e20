/*
 * Checks the rectangles and shapes that UI components compute, without drawing them. It goes from
 * anchored rects on two screen shapes, through children and partly filled images, to radial fans
 * and pictures that keep their aspect. Anchors, pivots and anchored positions have y pointing up,
 * while computed rects are in screen pixels from the top left with y pointing down. Pictures are
 * encoded in memory or written to a temporary folder, so the loading path is covered too,
 * including bad data and a missing file.
 */
#include <gmock/gmock.h>
#include <stb/stb_image_write.h>

#include "platform_ui/UiFixture.h"

namespace truck::testing {
namespace {

// ---- anchors and pivot on two screen shapes ----

struct Layout {
  // Anchors and pivot are fractions, with y = 1 at the top. The size and position are in reference
  // units, which the canvas scale turns into pixels. sizeDelta is added to the span between the
  // anchors, so it is the plain size when the two anchors coincide.
  glm::vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
};

struct AnchorCase {
  const char* name;
  Layout layout;
  glm::vec2 screen;
  Rect expected;
};

class Anchors : public UiTest, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(Anchors, RectFollowsTheScreen) {
  ui().SetScreenSize(GetParam().screen);
  GameObject& canvas = MakeCanvas();  // 1280x720 reference, match 0.5
  // Built without MakeAt so that the test itself sets each field of the rect.
  GameObject& panel = world().CreateGameObject("Panel", nullptr, &canvas.transform());
  UiRect& r = panel.AddComponent<UiRect>();
  const Layout& l = GetParam().layout;
  r.anchorMin = l.anchorMin;
  r.anchorMax = l.anchorMax;
  r.pivot = l.pivot;
  r.sizeDelta = l.sizeDelta;
  r.anchoredPosition = l.anchoredPosition;
  const Rect got = r.ComputeRect();
  const Rect& want = GetParam().expected;
  // A small tolerance, because a scale of 5/6 has no exact float value.
  EXPECT_NEAR(got.x, want.x, 0.01);
  EXPECT_NEAR(got.y, want.y, 0.01);
  EXPECT_NEAR(got.width, want.width, 0.01);
  EXPECT_NEAR(got.height, want.height, 0.01);
}

// On 800x800 the scale is sqrt(800/1280 * 800/720) = 5/6.
constexpr Layout kTopRight{{1, 1}, {1, 1}, {1, 1}, {240, 120}, {0, 0}};
// The offset moves the panel left by 24 and, as y points up, down by 12. On 1280x720 x is 1280 -
// 240 - 24 = 1016 and y is 12. On 800x800 the offset shrinks to 20 and 10, giving x = 800 - 200 -
// 20 = 580.
constexpr Layout kTopRightInset{{1, 1}, {1, 1}, {1, 1}, {240, 120}, {-24, -12}};
// On the square screen the size becomes 250x50, so x is (800 - 250) / 2 = 275 and y is (800 - 50)
// / 2 = 375.
constexpr Layout kCentred{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 60}, {0, 0}};
// The anchors span the full width, so the negative sizeDelta.x is a total margin: 1280 - 120 =
// 1160 wide with 60 free on each side. The bar floats 12 above the bottom edge, so its top is at
// 720 - 12 - 60 = 648. On 800x800 the margin is 100, the height 50 and the gap 10, which gives a
// width of 700 and a top of 740.
constexpr Layout kBottomBar{{0, 0}, {1, 0}, {0.5f, 0}, {-120, 60}, {0, 12}};

// At 1280x720 the scale is 1 and the expected sizes are the layout's own numbers; at 800x800
// 240x120 becomes 200x100.
INSTANTIATE_TEST_SUITE_P(
    Cases, Anchors,
    ::testing::Values(AnchorCase{"TopRightWide", kTopRight, {1280, 720}, {1040, 0, 240, 120}},
                      AnchorCase{"TopRightSquare", kTopRight, {800, 800}, {600, 0, 200, 100}},
                      AnchorCase{"TopRightInsetWide", kTopRightInset, {1280, 720}, {1016, 12, 240, 120}},
                      AnchorCase{"TopRightInsetSquare", kTopRightInset, {800, 800}, {580, 10, 200, 100}},
                      AnchorCase{"CentredSquare", kCentred, {800, 800}, {275, 375, 250, 50}},
                      AnchorCase{"BottomBarStretchesWide", kBottomBar, {1280, 720}, {60, 648, 1160, 60}},
                      AnchorCase{"BottomBarStretchesSquare", kBottomBar, {800, 800}, {50, 740, 700, 50}}),
    [](const auto& info) { return info.param.name; });

TEST_F(UiTest, ChildrenLayOutInTheirParentsRect) {
  GameObject& canvas = MakeCanvas();
  GameObject& panel = MakeAt(canvas, "Panel", {100, 50, 400, 300});
  GameObject& corner = world().CreateGameObject("Corner", nullptr, &panel.transform());
  UiRect& r = corner.AddComponent<UiRect>();
  r.anchorMin = r.anchorMax = {1, 0};  // the panel's bottom-right
  r.pivot = {1, 0};
  r.sizeDelta = {40, 20};
  // The panel ends at (500, 350), so a 40x20 child in its bottom-right corner starts at (460,
  // 330).
  EXPECT_EQ(r.ComputeRect(), (Rect{460, 330, 40, 20}));
  // A widget object with no UiRect fills its parent.
  GameObject& plain = world().CreateGameObject("Plain", nullptr, &panel.transform());
  EXPECT_EQ(ComputeRect(plain), (Rect{100, 50, 400, 300}));
}

// ---- fills ----

struct FillCase {
  const char* name;
  Image::FillMethod method;
  // A plain int because its meaning depends on the method: Left or Right for horizontal fills,
  // Bottom or Top for vertical ones.
  int origin;
  // May lie outside 0 to 1, to test the clamping.
  float amount;
  Rect expected;
};

class Fills : public UiTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(Fills, FilledRectOfABar) {
  GameObject& canvas = MakeCanvas();
  Image& bar = MakeAt(canvas, "Bar", {100, 100, 400, 40}).AddComponent<Image>();
  bar.fillMethod = GetParam().method;
  bar.fillOrigin = GetParam().origin;
  bar.fillAmount = GetParam().amount;
  // Exact comparison works here because halves and quarters of 400 and 40 are whole numbers.
  EXPECT_EQ(bar.filledRect(), GetParam().expected);
}

// Filling from the far side moves the start as well as the size: half from the right starts at 100
// + 200 = 300, and a quarter from the bottom is 10 high and starts at 100 + 30 = 130. An amount of
// 1.5 gives the whole bar and -0.5 gives zero width at full height. With no fill method the amount
// of 0.1 is ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, Fills,
    ::testing::Values(
        FillCase{
            "HorizontalHalfFromLeft", Image::FillMethod::Horizontal, Image::Left, 0.5f, {100, 100, 200, 40}},
        FillCase{"HorizontalHalfFromRight",
                 Image::FillMethod::Horizontal,
                 Image::Right,
                 0.5f,
                 {300, 100, 200, 40}},
        FillCase{"HorizontalOverfullClamps",
                 Image::FillMethod::Horizontal,
                 Image::Left,
                 1.5f,
                 {100, 100, 400, 40}},
        FillCase{"HorizontalEmpty", Image::FillMethod::Horizontal, Image::Left, -0.5f, {100, 100, 0, 40}},
        FillCase{"VerticalQuarterFromBottom",
                 Image::FillMethod::Vertical,
                 Image::Bottom,
                 0.25f,
                 {100, 130, 400, 10}},
        FillCase{
            "VerticalQuarterFromTop", Image::FillMethod::Vertical, Image::Top, 0.25f, {100, 100, 400, 10}},
        FillCase{"NoFillIsWhole", Image::FillMethod::None, 0, 0.1f, {100, 100, 400, 40}}),
    [](const auto& info) { return info.param.name; });

// Area of a fan (centre first), by the shoelace formula.
float FanArea(const std::vector<glm::vec2>& fan) {
  // Sums twice the signed area. The sign depends on the winding, which differs between clockwise
  // and anticlockwise fans, hence the absolute value at the end. An empty fan gives 0.
  float twice = 0;
  for (std::size_t i = 0; i < fan.size(); ++i) {
    const glm::vec2& a = fan[i];
    // The modulo joins the last rim point back to the centre, closing the outline.
    const glm::vec2& b = fan[(i + 1) % fan.size()];
    twice += a.x * b.y - b.x * a.y;
  }
  return std::abs(twice) * 0.5f;
}

bool InFan(const std::vector<glm::vec2>& fan, const glm::vec2& p) {
  // The fan is a star around its centre: p is inside if some triangle of it holds p.
  auto side = [](glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    // Cross product of ab and ac: its sign tells on which side of the line ab the point c lies,
    // and it is 0 on the line.
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  };
  // Each triangle is the centre and two neighbouring rim points. Writing i + 1 < size() rather
  // than subtracting from the unsigned size keeps an empty fan from wrapping round; fewer than
  // three points hold nothing.
  for (std::size_t i = 1; i + 1 < fan.size(); ++i) {
    const float d1 = side(fan[0], fan[i], p), d2 = side(fan[i], fan[i + 1], p),
                d3 = side(fan[i + 1], fan[0], p);
    // Either sign is accepted, so both windings work. A point on an edge counts as inside, so
    // sample points for the outside must keep clear of the edges.
    if ((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0)) return true;
  }
  return false;
}

struct RadialCase {
  const char* name;
  int origin;
  bool clockwise;
  float amount;
  // Degrees from the top, growing clockwise: right is 90, bottom 180 and left 270. An
  // anticlockwise sweep is negative.
  float startDegrees, sweepDegrees;
  // Share of the square's area. It equals the fill amount in these cases because their sweeps
  // start on an axis and cover multiples of 45 degrees; at angles between those the two differ in
  // a square.
  float areaFraction;
  // Sample points in pixels around the centre (100, 100), with y down, so (150, 50) is in the
  // upper right quarter.
  std::vector<glm::vec2> inside, outside;
};

class Radial : public UiTest, public ::testing::WithParamInterface<RadialCase> {};

TEST_P(Radial, SweepsFromItsOrigin) {
  GameObject& canvas = MakeCanvas();
  Image& dial = MakeAt(canvas, "Dial", {0, 0, 200, 200}).AddComponent<Image>();  // centre (100, 100)
  dial.fillMethod = Image::FillMethod::Radial360;
  dial.fillOrigin = GetParam().origin;
  dial.fillClockwise = GetParam().clockwise;
  dial.fillAmount = GetParam().amount;
  const Image::Sweep s = dial.radialSweep();
  EXPECT_FLOAT_EQ(s.startDegrees, GetParam().startDegrees);
  EXPECT_FLOAT_EQ(s.sweepDegrees, GetParam().sweepDegrees);
  const auto fan = dial.radialFan();
  // The tolerance is one square pixel out of 40000.
  EXPECT_NEAR(FanArea(fan), 200 * 200 * GetParam().areaFraction, 1.0f);
  for (const glm::vec2& p : GetParam().inside) EXPECT_TRUE(InFan(fan, p)) << p.x << "," << p.y;
  for (const glm::vec2& p : GetParam().outside) EXPECT_FALSE(InFan(fan, p)) << p.x << "," << p.y;
}

// An eighth from the right runs from the horizontal axis down to the bottom-right corner: (190,
// 110) is just below the axis and inside, (190, 90) is above it, and (110, 190) is beyond the
// diagonal. Three quarters from the left pass the top, the right and the bottom, leaving only the
// lower left quarter, where (50, 150) lies.
INSTANTIATE_TEST_SUITE_P(
    Cases, Radial,
    ::testing::Values(RadialCase{"QuarterFromTopClockwise",
                                 Image::RadialTop,
                                 true,
                                 0.25f,
                                 0,
                                 90,
                                 0.25f,
                                 {{150, 50}},
                                 {{50, 50}, {150, 150}}},
                      RadialCase{"QuarterFromTopAnticlockwise",
                                 Image::RadialTop,
                                 false,
                                 0.25f,
                                 0,
                                 -90,
                                 0.25f,
                                 {{50, 50}},
                                 {{150, 50}}},
                      RadialCase{"HalfFromBottomClockwise",
                                 Image::RadialBottom,
                                 true,
                                 0.5f,
                                 180,
                                 180,
                                 0.5f,
                                 {{50, 50}, {50, 150}},
                                 {{150, 50}}},
                      RadialCase{"EighthFromRight",
                                 Image::RadialRight,
                                 true,
                                 0.125f,
                                 90,
                                 45,
                                 0.125f,
                                 {{190, 110}},
                                 {{190, 90}, {110, 190}}},
                      RadialCase{"ThreeQuartersFromLeft",
                                 Image::RadialLeft,
                                 true,
                                 0.75f,
                                 270,
                                 270,
                                 0.75f,
                                 {{50, 50}, {150, 50}, {150, 150}},
                                 {{50, 150}}},
                      RadialCase{
                          "Full", Image::RadialTop, true, 1.0f, 0, 360, 1.0f, {{10, 10}, {190, 190}}, {}}),
    [](const auto& info) { return info.param.name; });

TEST_F(UiTest, EmptyRadialFillHasNoFan) {
  GameObject& canvas = MakeCanvas();
  Image& dial = MakeAt(canvas, "Dial", {0, 0, 200, 200}).AddComponent<Image>();
  dial.fillMethod = Image::FillMethod::Radial360;
  dial.fillAmount = 0;
  // Nothing to fill means no points at all, not a fan of zero width.
  EXPECT_TRUE(dial.radialFan().empty());
}

// ---- pictures and keeping their aspect ----

std::vector<std::uint8_t> Png(int w, int h) {
  // Four bytes per pixel, all with the same value, since the tests look at the picture's size and
  // not at its colours.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w * h * 4), 200);
  std::vector<std::uint8_t> out;
  // The encoder reports its output through a C callback, so the lambda cannot capture and gets the
  // output vector through the context pointer. It appends, so output arriving in several pieces is
  // kept whole. The last argument is the row length in bytes.
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) {
        auto* bytes = static_cast<std::uint8_t*>(data);
        static_cast<std::vector<std::uint8_t>*>(ctx)->insert(
            static_cast<std::vector<std::uint8_t>*>(ctx)->end(), bytes, bytes + size);
      },
      &out, w, h, 4, pixels.data(), w * 4);
  return out;
}

struct AspectCase {
  const char* name;
  int pictureW, pictureH;
  Rect rect;
  bool preserve;
  Rect expected;
};

class KeepAspect : public UiTest, public ::testing::WithParamInterface<AspectCase> {};

TEST_P(KeepAspect, PictureFitsCentred) {
  GameObject& canvas = MakeCanvas();
  Image& image = MakeAt(canvas, "Picture", GetParam().rect).AddComponent<Image>();
  image.picture = Picture::FromMemory(Png(GetParam().pictureW, GetParam().pictureH));
  // Stops the test here on a failed decode, because the next lines dereference the picture.
  ASSERT_TRUE(image.picture);
  EXPECT_EQ(image.picture->width(), GetParam().pictureW);
  image.preserveAspect = GetParam().preserve;
  EXPECT_EQ(image.drawRect(), GetParam().expected);
}

// The smaller of the two scales wins and the rest is split evenly. For 64x32 in 200x200 it is 200
// / 64 = 3.125, giving 200x100 with 50 free above and below. For 20x40 in 400x100 it is 100 / 40 =
// 2.5, giving 50x100 with 175 free on each side.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeepAspect,
    ::testing::Values(AspectCase{"WideInSquare", 64, 32, {100, 100, 200, 200}, true, {100, 150, 200, 100}},
                      AspectCase{"TallInWide", 20, 40, {0, 0, 400, 100}, true, {175, 0, 50, 100}},
                      AspectCase{"SameShape", 30, 30, {10, 10, 50, 50}, true, {10, 10, 50, 50}},
                      AspectCase{
                          "StretchedWhenNotKept", 64, 32, {100, 100, 200, 200}, false, {100, 100, 200, 200}}),
    [](const auto& info) { return info.param.name; });

TEST_F(UiTest, BadPictureDataIsReported) {
  LogCapture log;
  const std::vector<std::uint8_t> junk{1, 2, 3, 4, 5};
  // The second argument names the source and comes first in the logged error, since raw bytes have
  // no path to report.
  EXPECT_EQ(Picture::FromMemory(junk, "download of banner"), nullptr);
  EXPECT_TRUE(log.ContainsError("download of banner: not a picture"));
}

TEST_F(UiTest, ContentNamesAMissingPicture) {
  temp.Write("scenes/Broken.json",
             R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Logo", "components": [{"type": "Image", "picture": "ui/nope.png"}]}]}]})");
  // Restarts the engine on the temporary folder so that the scene can be loaded by its name.
  Restart(temp.path());
  LogCapture log;
  EXPECT_FALSE(engine().scenes().LoadSceneNow("Broken"));
  // The log must name both the object that asks for the picture and the path that was not found.
  EXPECT_TRUE(log.ContainsError("Canvas/Logo")) << ::testing::PrintToString(log.Errors());
  EXPECT_TRUE(log.ContainsError("no picture 'ui/nope.png'"));
}

TEST_F(UiTest, ContentLoadsAPictureByPath) {
  const auto png = Png(8, 4);
  // Copied by iterators because PNG data contains zero bytes, at which a C string would end.
  temp.Write("ui/logo.png", std::string(png.begin(), png.end()));
  LoadScene(R"([{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Logo", "components": [{"type": "Image", "picture": "ui/logo.png", "preserveAspect": true}]}]}])");
  const Image* logo = world().Find("Canvas/Logo")->GetComponent<Image>();
  ASSERT_TRUE(logo->picture);
  // The object has no UiRect and fills the 1280x720 canvas. The scale is min(1280 / 8, 720 / 4) =
  // 160, so the picture is 1280x640 with 40 free above and below.
  EXPECT_EQ(logo->drawRect(), (Rect{0, 40, 1280, 640}));
}

}  // namespace
}  // namespace truck::testing
