// What a player sees: coloured boxes over the clear colour, +X to the right, faces lit by their angle to
// the sun, a corner camera over the main view.
#include <stb/stb_image.h>

#include <filesystem>

#include "RenderFixture.h"

namespace truck::testing {
namespace {

const glm::vec4 kSky{0.2f, 0.4f, 0.8f, 1.0f};
const glm::vec4 kRed{0.9f, 0.1f, 0.1f, 1.0f};
const glm::vec4 kGreen{0.1f, 0.8f, 0.2f, 1.0f};

TEST_F(RenderTest, BoxesShowTheirColourWithXToTheRightAndTheClearColourElsewhere) {
  MakeUnlitSettings();
  Camera& cam = MakeCamera("Camera", {0, 0, -10}, {0, 0, 0}, kSky);
  MakeMesh("Left", PrimitiveMesh::Box, {-2.5f, 0, 0}, glm::vec3(2), kRed);
  MakeMesh("Right", PrimitiveMesh::Box, {2.5f, 0, 0}, glm::vec3(2), kGreen);
  Frames();

  ASSERT_EQ(renderer().frameSize(), glm::ivec2(kWidth, kHeight));
  ASSERT_EQ(pixels().size(), static_cast<std::size_t>(kWidth * kHeight * 4));
  EXPECT_EQ(PixelAt(cam, {-2.5f, 0, -1}), Rgb(kRed));
  EXPECT_EQ(PixelAt(cam, {2.5f, 0, -1}), Rgb(kGreen));
  // +X is on the right of the picture.
  EXPECT_EQ(Pixel(kWidth / 4, kHeight / 2), Rgb(kRed));
  EXPECT_EQ(Pixel(3 * kWidth / 4, kHeight / 2), Rgb(kGreen));
  for (const auto& [x, y] :
       {std::pair{0, 0}, {kWidth - 1, kHeight - 1}, {kWidth / 2, kHeight / 2}, {5, kHeight / 2}})
    EXPECT_EQ(Pixel(x, y), Rgb(kSky)) << "at " << x << ", " << y;
  EXPECT_EQ(renderer().stats().drawn, 2);
}

// Drawn straight into the window (level 3) or scaled up (level 0), the nearer box hides the one behind
// it whatever order they are drawn in.
TEST_F(RenderTest, NearerSurfacesHideFartherOnes) {
  MakeUnlitSettings();
  Camera& cam = MakeCamera("Camera", {0, 0, -10}, {0, 0, 0}, kSky);
  MakeMesh("Near", PrimitiveMesh::Box, {0, 0, 0}, glm::vec3(2), kGreen);
  MakeMesh("Far", PrimitiveMesh::Box, {0, 0, 5}, {6, 6, 1}, kRed);
  MakeMesh("NearBall", PrimitiveMesh::Sphere, {0, 2, -1}, glm::vec3(1), kGreen);
  for (const int level : {0, 3}) {
    SCOPED_TRACE("quality level " + std::to_string(level));
    engine().app().SetQualityLevel(level);
    Frames();
    EXPECT_EQ(PixelAt(cam, {0, 0, -1}), Rgb(kGreen));
    EXPECT_EQ(PixelAt(cam, {0, 2, -1.5f}), Rgb(kGreen));
    EXPECT_EQ(PixelAt(cam, {2.5f, 0, 4.5f}), Rgb(kRed));
  }
}

// Every way of taking a renderer away leaves the renderer's lists clean and the spot showing the sky.
TEST_F(RenderTest, HiddenDisabledOrDestroyedMeshesAreNotDrawn) {
  MakeUnlitSettings();
  Camera& cam = MakeCamera("Camera", {0, 0, -10}, {0, 0, 0}, kSky);
  struct Case {
    const char* name;
    void (*hide)(MeshRenderer&);
  };
  for (const Case& c : {Case{"object inactive", [](MeshRenderer& r) { r.gameObject().SetActive(false); }},
                        Case{"component disabled", [](MeshRenderer& r) { r.SetEnabled(false); }},
                        Case{"object destroyed", [](MeshRenderer& r) { Destroy(&r.gameObject()); }},
                        Case{"component destroyed", [](MeshRenderer& r) { Destroy(&r); }}}) {
    SCOPED_TRACE(c.name);
    MeshRenderer& box = MakeMesh("Box", PrimitiveMesh::Box, {0, 0, 0}, glm::vec3(2), kRed);
    Frames();
    ASSERT_EQ(PixelAt(cam, {0, 0, -1}), Rgb(kRed));
    c.hide(box);
    Frames(2);
    EXPECT_EQ(PixelAt(cam, {0, 0, -1}), Rgb(kSky));
    EXPECT_EQ(renderer().stats().drawn, 0);
  }
}

// The frame follows the window's drawable size, read back at the new size.
TEST_F(RenderTest, FrameFollowsAWindowResize) {
  MakeUnlitSettings();
  MakeCamera("Camera", {0, 0, -10}, {0, 0, 0}, kSky);
  Frames();
  SDL_SetWindowSize(renderer().window().sdl(), 200, 100);
  Frames();
  const glm::ivec2 size = renderer().window().drawableSize();
  ASSERT_EQ(size, glm::ivec2(200, 100));
  EXPECT_EQ(renderer().frameSize(), size);
  ASSERT_EQ(pixels().size(), 200u * 100u * 4u);
  EXPECT_EQ(glm::ivec3(pixels()[0], pixels()[1], pixels()[2]), Rgb(kSky));
}

// Seen from front-right above, a box shows its top, front (-Z) and right (+X) faces. Lit from above,
// in front and to the left, the three differ in a known order; a wrong winding would show the inner
// faces (bottom, back, left) instead, which this order rules out.
TEST_F(RenderTest, FacesAreLitByTheirAngleToTheSunAndOnlyOuterFacesShow) {
  RenderSettings& settings = MakeUnlitSettings();
  settings.ambientColor = glm::vec4(0.2f, 0.2f, 0.2f, 1.0f);
  MakeLight({60, 30, 0});  // shining down, towards +Z and +X
  Camera& cam = MakeCamera("Camera", {4, 4, -6}, {0, 0, 0}, kSky);
  cam.transform().LookAt({0, 0, 0});
  MakeMesh("Box", PrimitiveMesh::Box, {0, 0, 0}, glm::vec3(2), glm::vec4(1));
  Frames();

  const int top = Brightness(PixelAt(cam, {0, 1, 0}));
  const int front = Brightness(PixelAt(cam, {0, 0, -1}));
  const int right = Brightness(PixelAt(cam, {1, 0, 0}));
  const int ambientOnly = Brightness(Rgb(glm::vec4(0.2f)));
  EXPECT_GT(top, front);
  EXPECT_GT(front, right + 60);
  EXPECT_NEAR(right, ambientOnly, 3) << "the +X face looks away from the sun";
}

// A corner camera with its own clear colour and content draws over the main view only when its depth
// is higher and its object is active.
TEST_F(RenderTest, CornerCameraDrawsOnTopByDepth) {
  const glm::vec4 kMapClear{0.1f, 0.1f, 0.1f, 1.0f};
  const glm::vec4 kYellow{0.9f, 0.9f, 0.1f, 1.0f};
  MakeUnlitSettings();
  MakeCamera("Main", {0, 0, -10}, {0, 0, 0}, kSky);
  Camera& map = MakeCamera("Map", {100, 20, 0}, {90, 0, 0}, kMapClear);
  map.viewport = {0.75f, 0.75f, 0.25f, 0.25f};
  MakeMesh("Marker", PrimitiveMesh::Box, {100, 0, 0}, glm::vec3(2), kYellow);

  struct Case {
    const char* name;
    float depth;
    bool active;
    bool cornerShowsMap;
  };
  for (const Case& c : {Case{"higher depth", 1, true, true}, Case{"lower depth", -1, true, false},
                        Case{"inactive", 1, false, false}}) {
    SCOPED_TRACE(c.name);
    map.depth = c.depth;
    map.gameObject().SetActive(c.active);
    Frames();
    // The map's viewport is the top-right quarter of each side; its centre shows the marker.
    const int cx = kWidth * 7 / 8, cy = kHeight / 8;
    EXPECT_EQ(Pixel(kWidth - 3, 2) == Rgb(kMapClear), c.cornerShowsMap);
    EXPECT_EQ(Pixel(cx, cy) == Rgb(kYellow), c.cornerShowsMap);
    EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2), Rgb(kSky)) << "the main view outside the corner";
    EXPECT_EQ(Pixel(kWidth * 3 / 4 - 3, kHeight / 8), Rgb(kSky)) << "just left of the corner";
  }
}

TEST_F(RenderTest, ScreenshotsAreNumberedPngsOfTheWholeFrame) {
  MakeUnlitSettings();
  MakeCamera("Camera", {0, 0, -10}, {0, 0, 0}, kSky);
  MakeMesh("Box", PrimitiveMesh::Box, {0, 0, 0}, glm::vec3(3), kRed);
  const auto dir = temp().path() / "shots";
  // The first without kept frames (the game's case: read before the swap), the second with.
  renderer().KeepFrames(false);
  EXPECT_EQ(renderer().SaveScreenshot(dir), 1);
  Frames();
  renderer().KeepFrames(true);
  EXPECT_EQ(renderer().SaveScreenshot(dir), 2);
  Frames();

  for (const char* name : {"screenshot-0001.png", "screenshot-0002.png"}) {
    SCOPED_TRACE(name);
    int w = 0, h = 0, n = 0;
    stbi_uc* png = stbi_load((dir / name).string().c_str(), &w, &h, &n, 4);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    const std::vector<std::uint8_t> decoded(png, png + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(png);
    EXPECT_EQ(decoded, pixels()) << "the file holds the frame as read back";
  }
  EXPECT_EQ(renderer().lastScreenshot(), dir / "screenshot-0002.png");
}

}  // namespace
}  // namespace truck::testing
