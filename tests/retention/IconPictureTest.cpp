// The stars and ticks drawn in code: where they are solid, where they are clear, and that an Image
// gets its picture when it wakes.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "platform/ui/Widgets.h"
#include "retention/IconPicture.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

// Opacity of the pixel at a point given as a fraction of one cell, in cell `cell` of the picture.
int AlphaAt(const Picture& picture, int cell, float x, float y) {
  const int size = IconPicture::kCellPixels;
  const int px = cell * size + static_cast<int>(x * size);
  const int py = static_cast<int>(y * size);
  return picture.pixels()[(static_cast<std::size_t>(py) * picture.width() + px) * 4 + 3];
}

struct Point {
  float x, y;
};

struct IconCase {
  std::string name;
  IconPicture::Shape shape;
  int count;
  int expectedCells;
  std::vector<Point> solid, clear;  // in every cell
};

void PrintTo(const IconCase& c, std::ostream* os) {
  *os << c.name;
}

class Icons : public ::testing::TestWithParam<IconCase> {};

TEST_P(Icons, AreSolidInsideAndClearOutside) {
  const IconCase& c = GetParam();
  const PicturePtr picture = IconPicture::Drawn(c.shape, c.count);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->height(), IconPicture::kCellPixels);
  EXPECT_EQ(picture->width(), IconPicture::kCellPixels * c.expectedCells);
  for (int cell = 0; cell < c.expectedCells; ++cell) {
    for (const Point& p : c.solid)
      EXPECT_EQ(AlphaAt(*picture, cell, p.x, p.y), 255) << "cell " << cell << " at " << p.x << "," << p.y;
    for (const Point& p : c.clear)
      EXPECT_EQ(AlphaAt(*picture, cell, p.x, p.y), 0) << "cell " << cell << " at " << p.x << "," << p.y;
  }
  EXPECT_EQ(IconPicture::Drawn(c.shape, c.count), picture) << "drawn once and shared";
}

// A star: its middle and three of its arms solid; the corners of its cell, the gap below it and the
// notches beside its top arm clear.
const std::vector<Point> kStarSolid = {{0.5f, 0.5f}, {0.5f, 0.15f}, {0.15f, 0.39f}, {0.69f, 0.8f}};
const std::vector<Point> kStarClear = {
    {0.02f, 0.02f}, {0.98f, 0.02f}, {0.5f, 0.97f}, {0.3f, 0.2f}, {0.7f, 0.2f}};

INSTANTIATE_TEST_SUITE_P(
    Drawn, Icons,
    ::testing::Values(IconCase{"Star", IconPicture::Shape::Star, 1, 1, kStarSolid, kStarClear},
                      IconCase{"RowOfFive", IconPicture::Shape::Star, 5, 5, kStarSolid, kStarClear},
                      IconCase{"RowClampedToTheMost", IconPicture::Shape::Star, 99, IconPicture::kMaxCount,
                               kStarSolid, kStarClear},
                      IconCase{"Tick",
                               IconPicture::Shape::Tick,
                               1,
                               1,
                               {{0.4f, 0.74f}, {0.2f, 0.54f}, {0.8f, 0.3f}},
                               {{0.2f, 0.2f}, {0.5f, 0.5f}, {0.8f, 0.8f}}}),
    [](const auto& info) { return info.param.name; });

class IconPictureTest : public EngineTest {};

TEST_F(IconPictureTest, GivesItsImageThePictureWhenItWakes) {
  GameObject& icon = Make("Icon");
  icon.SetActive(false);
  Image& image = icon.AddComponent<Image>();
  IconPicture& drawn = icon.AddComponent<IconPicture>();
  drawn.shape = IconPicture::Shape::Star;
  drawn.count = 5;
  EXPECT_EQ(image.picture, nullptr);
  icon.SetActive(true);
  EXPECT_EQ(image.picture, IconPicture::Drawn(IconPicture::Shape::Star, 5));
}

}  // namespace
}  // namespace truck::testing
