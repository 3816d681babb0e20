// The primitive shapes: the extent they are asked for, and every face turned outwards.
#include <gtest/gtest.h>

#include "platform/render/Mesh.h"

namespace truck {
namespace {

TEST(PrimitiveMesh, ShapesHaveTheirSizeAndFaceOutwards) {
  const glm::vec3 size{2, 3, 4};
  for (const PrimitiveMesh shape : {PrimitiveMesh::Box, PrimitiveMesh::Cylinder, PrimitiveMesh::Sphere,
                                    PrimitiveMesh::Plane, PrimitiveMesh::Wedge}) {
    SCOPED_TRACE(std::string(PrimitiveMeshName(shape)));
    const MeshData m = BuildPrimitive(shape, size);
    const glm::vec3 half = shape == PrimitiveMesh::Plane ? glm::vec3(1, 0, 2) : size * 0.5f;
    EXPECT_LT(glm::length(m.boundsMax - half), 1e-4f);
    EXPECT_LT(glm::length(m.boundsMin + half), 1e-4f);
    ASSERT_EQ(m.indices.size() % 3, 0u);
    ASSERT_FALSE(m.indices.empty());
    // Convex shapes: each triangle's winding normal points away from an inside point (the mean of the
    // vertices) and agrees with its vertex normals (the plane has one side, facing up).
    glm::vec3 inside(0.0f);
    for (const auto& v : m.vertices) inside += v.position / static_cast<float>(m.vertices.size());
    int wrong = 0;
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
      const MeshVertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                       &c = m.vertices[m.indices[i + 2]];
      const glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
      const glm::vec3 centroid = (a.position + b.position + c.position) / 3.0f;
      const glm::vec3 out = shape == PrimitiveMesh::Plane ? glm::vec3(0, 1, 0) : centroid - inside;
      if (glm::dot(n, out) <= 0 || glm::dot(n, a.normal + b.normal + c.normal) <= 0) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(PrimitiveMesh, NamesParseInAnyCase) {
  PrimitiveMesh m{};
  EXPECT_TRUE(ParsePrimitiveMesh("Cylinder", m));
  EXPECT_EQ(m, PrimitiveMesh::Cylinder);
  EXPECT_TRUE(ParsePrimitiveMesh("WEDGE", m));
  EXPECT_EQ(m, PrimitiveMesh::Wedge);
  EXPECT_FALSE(ParsePrimitiveMesh("cube", m));
  EXPECT_EQ(m, PrimitiveMesh::Wedge) << "unchanged on failure";
}

}  // namespace
}  // namespace truck
