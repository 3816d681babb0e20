// Quality levels change what the player sees: shadows on the top levels, a sharper picture at full
// resolution, and a longer draw distance the higher the level.
#include "RenderFixture.h"

namespace truck::testing {
namespace {

const glm::vec4 kSky{0.2f, 0.4f, 0.8f, 1.0f};
const glm::vec4 kRed{0.9f, 0.1f, 0.1f, 1.0f};

class QualityTest : public RenderTest {
 public:
  QualityTest() {
    RenderSettings& settings = MakeUnlitSettings();
    settings.ambientColor = glm::vec4(0.3f, 0.3f, 0.3f, 1.0f);
    MakeLight({60, 0, 0}, 0.7f);  // down and towards +Z: a box's shadow falls just beyond it

    // A box floating over the ground, its shadow seen from in front and above.
    MakeMesh("Ground", PrimitiveMesh::Plane, {0, 0, 0}, {40, 0, 40}, glm::vec4(1));
    MakeMesh("Floater", PrimitiveMesh::Box, {0, 2, 0}, glm::vec3(1), glm::vec4(1));
    shadowCam = &MakeCamera("ShadowCam", {0, 6, -8}, {}, kSky);
    shadowCam->transform().LookAt(kShadowSpot);

    // A plain box straight ahead, for its edges.
    MakeMesh("EdgeBox", PrimitiveMesh::Box, {1000, 0, 0}, glm::vec3(2), kRed);
    edgeCam = &MakeCamera("EdgeCam", {1000, 0, -10}, {}, kSky);

    // A big box 200 m away.
    MakeMesh("FarBox", PrimitiveMesh::Box, {-1000, 0, 200}, glm::vec3(20), kRed);
    farCam = &MakeCamera("FarCam", {-1000, 0, 0}, {}, kSky);
  }

  void View(Camera* cam) {
    for (Camera* c : {shadowCam, edgeCam, farCam}) c->gameObject().SetActive(c == cam);
    Frames();
  }

  static constexpr glm::vec3 kShadowSpot{0, 0, 1.15f};
  Camera* shadowCam;
  Camera* edgeCam;
  Camera* farCam;
};

TEST_F(QualityTest, LevelsChangeShadowsSharpnessAndDrawDistance) {
  struct Case {
    int level;
    bool shadow, blurredEdges, farBoxShows;
  };
  for (const Case& c : {Case{0, false, true, false}, Case{1, false, true, true}, Case{2, true, false, true},
                        Case{3, true, false, true}}) {
    SCOPED_TRACE("quality level " + std::to_string(c.level));
    engine().app().SetQualityLevel(c.level);

    View(shadowCam);
    const int shaded = Brightness(PixelAt(*shadowCam, kShadowSpot));
    const int open = Brightness(PixelAt(*shadowCam, kShadowSpot + glm::vec3(4, 0, 0)));
    EXPECT_GT(open, 600) << "sunlit ground";
    if (c.shadow)
      EXPECT_LT(shaded, open / 2) << "the box's shadow darkens the ground";
    else
      EXPECT_NEAR(shaded, open, 3) << "no shadows at this level";

    // Along the middle row, pixels blended between the box and the sky mark a scaled-up picture.
    View(edgeCam);
    const glm::ivec3 box = Pixel(kWidth / 2, kHeight / 2), sky = Rgb(kSky);
    int blended = 0;
    for (int x = 0; x < kWidth; ++x) {
      const glm::ivec3 p = Pixel(x, kHeight / 2);
      if (!Near(p, box) && !Near(p, sky)) ++blended;
    }
    EXPECT_EQ(blended > 0, c.blurredEdges) << blended << " blended pixels";

    View(farCam);
    EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2) != sky, c.farBoxShows);
  }
}

}  // namespace
}  // namespace truck::testing
