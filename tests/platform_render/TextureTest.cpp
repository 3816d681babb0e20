// A material's texture, loaded from a PNG by asset path, and scrolled and tiled by scripts at run time.
#include <stb/stb_image_write.h>

#include <filesystem>

#include "RenderFixture.h"

namespace truck::testing {
namespace {

const glm::vec4 kRed{1, 0, 0, 1};
const glm::vec4 kBlue{0, 0, 1, 1};

// 64 x 64 pixels: the left half red, the right half blue.
void WriteSplitPng(const std::filesystem::path& file) {
  std::filesystem::create_directories(file.parent_path());
  std::vector<std::uint8_t> rgba(64 * 64 * 4);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      std::uint8_t* p = &rgba[(y * 64 + x) * 4];
      p[0] = x < 32 ? 255 : 0;
      p[2] = x < 32 ? 0 : 255;
      p[3] = 255;
    }
  ASSERT_TRUE(stbi_write_png(file.string().c_str(), 64, 64, 4, rgba.data(), 64 * 4));
}

TEST_F(RenderTest, TextureOffsetAndScaleMoveThePicture) {
  WriteSplitPng(temp().path() / "textures" / "split.png");
  MakeUnlitSettings();
  Camera& cam = MakeCamera("Camera", {0, 5, 0}, {90, 0, 0}, glm::vec4(0, 0, 0, 1));  // looking down, +Z up
  MeshRenderer& floor = MakeMesh("Floor", PrimitiveMesh::Plane, {0, 0, 0}, {4, 0, 4}, glm::vec4(1));
  ASSERT_TRUE(floor.SetTexture("textures/split.png"));

  // u runs along +X over the plane's 4 m: x = -1.5 is u 0.125, x = -0.5 is u 0.375.
  struct Case {
    glm::vec2 offset, scale;
    float x;
    glm::vec4 expected;
  };
  for (const Case& c : {Case{{0, 0}, {1, 1}, -1.5f, kRed}, Case{{0.5f, 0}, {1, 1}, -1.5f, kBlue},
                        Case{{1.0f, 0}, {1, 1}, -1.5f, kRed}, Case{{0, 0}, {2, 1}, -1.5f, kRed},
                        Case{{0, 0}, {2, 1}, -0.5f, kBlue}, Case{{0, 0}, {1, 1}, 1.5f, kBlue}}) {
    SCOPED_TRACE("offset " + std::to_string(c.offset.x) + " scale " + std::to_string(c.scale.x) + " at x " +
                 std::to_string(c.x));
    floor.textureOffset = c.offset;
    floor.textureScale = c.scale;
    Frames();
    EXPECT_TRUE(Near(PixelAt(cam, {c.x, 0, 0}), Rgb(c.expected)));
  }
}

TEST_F(RenderTest, AMissingTextureIsReportedAndLeavesTheMaterialAsItWas) {
  WriteSplitPng(temp().path() / "split.png");
  MeshRenderer& r = MakeMesh("Box", PrimitiveMesh::Box, {0, 0, 0}, glm::vec3(1), glm::vec4(1));
  ASSERT_TRUE(r.SetTexture("split.png"));
  LogCapture log;
  EXPECT_FALSE(r.SetTexture("nowhere.png"));
  EXPECT_TRUE(log.ContainsError("nowhere.png"));
  EXPECT_EQ(r.texture.path, "split.png");
}

}  // namespace
}  // namespace truck::testing
