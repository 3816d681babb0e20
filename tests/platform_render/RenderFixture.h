#pragma once
// A windowed engine drawing into an offscreen SDL window (no display needed), with helpers to build
// small scenes and read the pixels of the finished frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/object/Instantiate.h"
#include "platform/object/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"
#include "support/EngineFixture.h"

namespace truck::testing {

class RenderTest : public ::testing::Test {
 public:
  static constexpr int kWidth = 320, kHeight = 240;

  RenderTest();
  ~RenderTest() override;

  Engine& engine() { return *engine_; }
  RenderSystem& renderer() { return *renderer_; }
  const TempDir& temp() const { return temp_; }

  Camera& MakeCamera(const std::string& name, const glm::vec3& position, const glm::vec3& euler,
                     const glm::vec4& clear);
  MeshRenderer& MakeMesh(const std::string& name, PrimitiveMesh mesh, const glm::vec3& position,
                         const glm::vec3& size, const glm::vec4& color);
  Light& MakeLight(const glm::vec3& euler, float intensity = 1.0f);
  // Full white ambient and no light: surfaces show exactly their colour.
  RenderSettings& MakeUnlitSettings();

  // Renders n frames and keeps the last one.
  void Frames(int n = 1);
  // The pixel at x from the left, y from the top.
  glm::ivec3 Pixel(int x, int y) const;
  // The pixel where a world point lands in the given camera's full-window view.
  glm::ivec3 PixelAt(const Camera& camera, const glm::vec3& world) const;
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }

 private:
  TempDir temp_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<Engine> engine_;
  RenderSystem* renderer_ = nullptr;
  std::vector<std::uint8_t> pixels_;
};

glm::ivec3 Rgb(const glm::vec4& colour);
// Whether two pixels differ by at most tolerance in every channel.
bool Near(const glm::ivec3& a, const glm::ivec3& b, int tolerance = 2);
int Brightness(const glm::ivec3& p);

}  // namespace truck::testing

namespace glm {
// Readable failures.
inline void PrintTo(const ivec3& v, std::ostream* os) {
  *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
}  // namespace glm
