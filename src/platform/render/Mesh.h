#pragma once
// The primitive shapes the art is built from, as CPU-side triangle lists. Each is centred on its
// object's origin and `size` gives its extent along X, Y and Z in metres:
//   Box       a box of size.x by size.y by size.z;
//   Cylinder  upright (axis +Y), size.y tall, an ellipse of size.x by size.z across;
//   Sphere    an ellipsoid with diameters size;
//   Plane     flat at y = 0 facing +Y, size.x by size.z (size.y ignored);
//   Wedge     a ramp: the floor is size.x by size.z, the slope rises from nothing at -Z to size.y at +Z
//             (the +Z end is a vertical face).
// Triangles wind counter-clockwise seen from outside in the authored (+X right, +Y up, +Z forward)
// coordinates; the renderer accounts for the mirror into GL's frame.
#include <cstdint>
#include <glm/glm.hpp>
#include <string_view>
#include <vector>

#include "platform/object/Registry.h"

namespace truck {

enum class PrimitiveMesh : int { Box, Cylinder, Sphere, Plane, Wedge };

// "box", "cylinder", "sphere", "plane", "wedge" (any case); false if unknown.
bool ParsePrimitiveMesh(std::string_view name, PrimitiveMesh& out);
std::string_view PrimitiveMeshName(PrimitiveMesh mesh);

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
  glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};
};

MeshData BuildPrimitive(PrimitiveMesh mesh, const glm::vec3& size);

// In content a mesh is its name ("box") or its number.
template <>
struct FieldTraits<PrimitiveMesh, void> {
  static void Read(PrimitiveMesh& out, const Json& j, LoadContext& ctx);
  static void Copy(const PrimitiveMesh& from, PrimitiveMesh& to, const CloneMap&) { to = from; }
};

}  // namespace truck
