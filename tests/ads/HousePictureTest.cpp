/*
 * Draws truck pictures from the game's truck models and judges them by their pixels rather than
 * against stored images. ArtOf turns a model and a trailer name into the art to draw, and
 * Difference measures how much two drawings differ. The thresholds are loose, so that small
 * changes in shading or scenery pass.
 */
#include <gmock/gmock.h>

#include "ads/HousePicture.h"
#include "platform/object/Resources.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

constexpr int kWidth = 320, kHeight = 180;

class HousePictureTest : public EngineTest {
 public:
  TruckArt ArtOf(const std::string& truck, const std::string& trailer = "cargoTrailer") {
    const GameObject* model = engine().resources().Load("Trucks/" + truck);
    // ASSERT_NE does not compile in a function that returns a value, so a missing model is
    // reported here and empty art lets the test run on.
    EXPECT_NE(model, nullptr) << truck;
    return model ? TruckArtOf(*model, trailer, 1) : TruckArt{};
  }
};

// The share of pixels that differ noticeably between two pictures of the same size.
double Difference(const Picture& a, const Picture& b) {
  // Bytes run red, green, blue, alpha, and alpha is not compared. The three channel differences
  // are summed: (8, 8, 8) gives 24 and does not count, (9, 8, 8) gives 25 and does.
  std::size_t differing = 0;
  for (std::size_t i = 0; i < a.pixels().size(); i += 4) {
    int distance = 0;
    for (int c = 0; c < 3; ++c) distance += std::abs(a.pixels()[i + c] - b.pixels()[i + c]);
    differing += distance > 24;
  }
  return static_cast<double>(differing) / static_cast<double>(a.pixels().size() / 4);
}

glm::vec3 PixelAt(const Picture& picture, int x, int y) {
  // Rows are stored from the top: in a picture 320 wide, x 316 and y 2 start at byte (2 * 320 +
  // 316) * 4 = 3824.
  const std::size_t i = (static_cast<std::size_t>(y) * picture.width() + x) * 4;
  return glm::vec3(picture.pixels()[i], picture.pixels()[i + 1], picture.pixels()[i + 2]) / 255.0f;
}

TEST_F(HousePictureTest, TheTruckStandsInItsBodyColourOnTheRoadUnderTheSky) {
  const TruckArt art = ArtOf("Truck3_Tipper");
  EXPECT_EQ(art.bodyColour, glm::vec4(0xf0 / 255.0f, 0x7a / 255.0f, 0x18 / 255.0f, 1)) << "the cab's colour";
  const PicturePtr picture = DrawTruckPicture(art, kWidth, kHeight);
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(picture->width(), kWidth);
  ASSERT_EQ(picture->height(), kHeight);

  // Empty art draws the scenery alone, so whatever differs from it belongs to the truck.
  const PicturePtr empty = DrawTruckPicture(TruckArt{}, kWidth, kHeight);
  const double covered = Difference(*picture, *empty);
  EXPECT_GT(covered, 0.08) << "the truck covers a good part of the picture";
  EXPECT_LT(covered, 0.6) << "and leaves the scenery around it";

  int bodyPixels = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      bodyPixels += glm::length(PixelAt(*picture, x, y) - glm::vec3(art.bodyColour)) < 0.25f;
  // 57,600 pixels / 200: more than 288 must lie close to the body colour.
  EXPECT_GT(bodyPixels, kWidth * kHeight / 200) << "the cab is lit in its own colour";

  const glm::vec3 sky = PixelAt(*picture, kWidth - 4, 2);
  EXPECT_GT(sky.b, sky.r) << "blue sky at the top";
  EXPECT_EQ(picture->pixels()[3], 255) << "opaque";
}

TEST_F(HousePictureTest, EveryTruckGetsAPictureOfItsOwn) {
  const std::vector<std::string> trucks = {
      "Truck0_CityHauler", "Truck1_Workhorse", "Truck2_Cabover",     "Truck3_Tipper",    "Truck4_LongNose",
      "Truck5_Tandem",     "Truck6_Highway",   "Truck7_HeavyHauler", "Truck8_RoadTrain", "Truck9_Titan"};
  std::vector<PicturePtr> pictures;
  for (const std::string& truck : trucks) pictures.push_back(DrawTruckPicture(ArtOf(truck), kWidth, kHeight));
  // Ten trucks make 45 pairs, each of which has to differ in more than 1,728 of the 57,600 pixels.
  for (std::size_t i = 0; i < pictures.size(); ++i)
    for (std::size_t j = i + 1; j < pictures.size(); ++j)
      EXPECT_GT(Difference(*pictures[i], *pictures[j]), 0.03) << trucks[i] << " and " << trucks[j];
}

TEST_F(HousePictureTest, TheTrailerDrawnBehindTheCabIsTheOneNamed) {
  const PicturePtr van = DrawTruckPicture(ArtOf("Truck5_Tandem", "cargoTrailer"), kWidth, kHeight);
  const PicturePtr tank = DrawTruckPicture(ArtOf("Truck5_Tandem", "oilTankerTrailer"), kWidth, kHeight);
  const PicturePtr none = DrawTruckPicture(ArtOf("Truck5_Tandem", ""), kWidth, kHeight);
  EXPECT_GT(Difference(*van, *tank), 0.05);
  EXPECT_GT(Difference(*van, *none), 0.05) << "a trailer the model keeps hidden is drawn only when named";
}

}  // namespace
}  // namespace truck::testing
