/*
 * Generates the primitive shapes as indexed triangle lists and converts between shapes and their
 * names or numbers in content. BuildPrimitive halves the size, lets one shape function append to a
 * MeshData through Builder, then measures the bounds from the resulting vertices. Faces that meet
 * at a hard edge get their own vertices, since a vertex carries just one normal. Name parsing,
 * name lookup and content loading share the kNames table.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <glm/gtc/constants.hpp>
#include <string>

namespace truck {

namespace {

// The order must match PrimitiveMesh, because an index here is cast straight to the enum and back.
constexpr std::array<std::string_view, 5> kNames{"box", "cylinder", "sphere", "plane", "wedge"};
// Segments around the cylinder and sphere; more are smoother but cost more triangles. At 24, a
// cylinder has 102 vertices and 96 triangles.
constexpr int kRoundSegments = 24;
constexpr int kSphereRings = 12;

// Appends triangles so that each winds counter-clockwise around the outward normal it is given; the
// shapes below only state positions and normals, never the winding, so no face can come out inside-out.
class Builder {
 public:
  // Holds a reference, so the MeshData must outlive the Builder.
  explicit Builder(MeshData& out) : out_(out) {}

  // Returns the index of the new vertex for use in Triangle. Nothing is merged, so equal positions
  // stay separate vertices.
  std::uint32_t Vertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
    out_.vertices.push_back({p, n, uv});
    return static_cast<std::uint32_t>(out_.vertices.size() - 1);
  }
  void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, const glm::vec3& outward) {
    const auto& v = out_.vertices;
    const glm::vec3 n = glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
    // The cross product points to the side from which a, b, c run counter-clockwise. If that is
    // against the outward direction, swapping two corners reverses the winding. The direction
    // needs neither unit length nor exactness, just the correct side.
    if (glm::dot(n, outward) < 0) std::swap(b, c);
    out_.indices.insert(out_.indices.end(), {a, b, c});
  }
  // p0..p3 go around the quad's edge; uvs (0,0) (1,0) (1,1) (0,1).
  void Quad(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3,
            const glm::vec3& n) {
    const auto a = Vertex(p0, n, {0, 0});
    const auto b = Vertex(p1, n, {1, 0});
    const auto c = Vertex(p2, n, {1, 1});
    const auto d = Vertex(p3, n, {0, 1});
    // Splits the quad along the p0 to p2 diagonal, so the points must be given in order around the
    // edge; a crossed order would make the triangles overlap.
    Triangle(a, b, c, n);
    Triangle(a, c, d, n);
  }

 private:
  MeshData& out_;
};

void BuildBox(Builder& b, const glm::vec3& h) {
  // Each face: its normal and two edge directions spanning it.
  struct Face {
    glm::vec3 n, u, v;
  };
  // The signs of u and v do not affect the winding, which Triangle settles, but they do set which
  // way the texture runs across the face.
  const std::array<Face, 6> faces{{{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                                   {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                                   {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
                                   {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
                                   {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
                                   {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}}};
  for (const Face& f : faces) {
    // Multiplying by h keeps the half extent along each axis. For h = (1, 2, 3) the +X face has
    // centre (1, 0, 0) and edges (0, 0, 3) and (0, 2, 0).
    const glm::vec3 c = f.n * h, u = f.u * h, v = f.v * h;
    b.Quad(c - u - v, c + u - v, c + u + v, c - u + v, f.n);
  }
}

void BuildCylinder(Builder& b, const glm::vec3& h) {
  const int n = kRoundSegments;
  // Floored copies of the radii, used only as divisors for the normals, so a zero width does not
  // divide by zero; positions still use h.
  const glm::vec2 r{std::max(h.x, 1e-6f), std::max(h.z, 1e-6f)};
  std::uint32_t first = 0;
  // Runs to n inclusive: the last column repeats the first one's position but has texture
  // coordinate 1, so the texture does not run backwards across the seam.
  for (int i = 0; i <= n; ++i) {
    const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(n);
    const glm::vec2 c{std::cos(a), std::sin(a)};
    // The normal of an ellipse is not its radial direction: each component is divided by its
    // radius, which tilts the normal towards the flatter side. With equal radii it is radial
    // again.
    const glm::vec3 normal = glm::normalize(glm::vec3(c.x / r.x, 0, c.y / r.y));
    const float s = static_cast<float>(i) / static_cast<float>(n);
    const auto lo = b.Vertex({c.x * h.x, -h.y, c.y * h.z}, normal, {s, 0});
    b.Vertex({c.x * h.x, h.y, c.y * h.z}, normal, {s, 1});
    if (i == 0) first = lo;
  }
  for (int i = 0; i < n; ++i) {
    // Each column added a low and then a high vertex, so neighbouring columns are two apart: with
    // first = 0 and i = 3 the corners are 6, 7, 8 and 9.
    const std::uint32_t lo0 = first + 2 * i, hi0 = lo0 + 1, lo1 = lo0 + 2, hi1 = lo0 + 3;
    // The direction halfway between the two columns points out of the strip, which is all Triangle
    // needs.
    const float a = glm::two_pi<float>() * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
    const glm::vec3 out{std::cos(a), 0, std::sin(a)};
    b.Triangle(lo0, lo1, hi1, out);
    b.Triangle(lo0, hi1, hi0, out);
  }
  // The caps repeat the rim positions with a straight up or down normal, as sharing the side's
  // vertices would shade the edge as if it were round.
  for (const float side : {-1.0f, 1.0f}) {
    const glm::vec3 normal{0, side, 0};
    const auto centre = b.Vertex({0, side * h.y, 0}, normal, {0.5f, 0.5f});
    std::uint32_t ring = 0;
    for (int i = 0; i <= n; ++i) {
      const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(n);
      const glm::vec2 c{std::cos(a), std::sin(a)};
      const auto v =
          b.Vertex({c.x * h.x, side * h.y, c.y * h.z}, normal, {0.5f + 0.5f * c.x, 0.5f + 0.5f * c.y});
      if (i == 0) ring = v;
    }
    for (int i = 0; i < n; ++i) b.Triangle(centre, ring + i, ring + i + 1, normal);
  }
}

void BuildSphere(Builder& b, const glm::vec3& h) {
  const int segments = kRoundSegments, rings = kSphereRings;
  // Floored radii for the normal's divisions, as in the cylinder.
  const glm::vec3 r = glm::max(h, glm::vec3(1e-6f));
  std::vector<std::uint32_t> grid;
  for (int j = 0; j <= rings; ++j) {
    const float phi = glm::pi<float>() * static_cast<float>(j) / static_cast<float>(rings);  // from the top
    for (int i = 0; i <= segments; ++i) {
      const float theta = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
      const glm::vec3 unit{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
      const glm::vec3 p = unit * h;
      // Dividing by the squared radii gives the ellipsoid's normal. The tiny share of unit keeps
      // the sum from being zero when the size is zero and p vanishes, which normalize could not
      // handle.
      grid.push_back(b.Vertex(p, glm::normalize(p / (r * r) + unit * 1e-6f),
                              {static_cast<float>(i) / static_cast<float>(segments),
                               1.0f - static_cast<float>(j) / static_cast<float>(rings)}));
    }
  }
  // Each ring holds one vertex more than there are segments because of the seam, so a row is 25
  // long: cell j = 1, i = 2 has corners 27, 28, 52 and 53.
  const int row = segments + 1;
  for (int j = 0; j < rings; ++j)
    for (int i = 0; i < segments; ++i) {
      const std::uint32_t a = grid[j * row + i], bb = grid[j * row + i + 1];
      const std::uint32_t c = grid[(j + 1) * row + i], d = grid[(j + 1) * row + i + 1];
      const float phi = glm::pi<float>() * (static_cast<float>(j) + 0.5f) / static_cast<float>(rings);
      const float theta =
          glm::two_pi<float>() * (static_cast<float>(i) + 0.5f) / static_cast<float>(segments);
      // The unsquashed sphere direction through the middle of the cell serves as the outward hint
      // for both triangles.
      const glm::vec3 out{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
      if (j != 0) b.Triangle(a, bb, d, out);         // the top ring's first triangle is degenerate
      if (j != rings - 1) b.Triangle(a, d, c, out);  // and the bottom ring's second
    }
}

void BuildPlane(Builder& b, const glm::vec3& h) {
  // One face only, pointing up; h.y is not used.
  b.Quad({-h.x, 0, -h.z}, {h.x, 0, -h.z}, {h.x, 0, h.z}, {-h.x, 0, h.z}, {0, 1, 0});
}

void BuildWedge(Builder& b, const glm::vec3& h) {
  b.Quad({-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z}, {0, -1, 0});
  b.Quad({-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {0, 0, 1});
  // The slope runs along (0, h.y, h.z), and (0, h.z, -h.y) is perpendicular to it, facing up and
  // towards -Z. Half extents of 3 and 4 give (0, 0.8, -0.6). With no height and no depth there is
  // nothing to normalise, so straight up is used.
  const glm::vec3 slope =
      glm::length(glm::vec2(h.y, h.z)) > 0 ? glm::normalize(glm::vec3(0, h.z, -h.y)) : glm::vec3(0, 1, 0);
  b.Quad({-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, slope);
  // The two triangular ends, each with its own sideways normal.
  for (const float side : {-1.0f, 1.0f}) {
    const glm::vec3 n{side, 0, 0};
    const auto a = b.Vertex({side * h.x, -h.y, -h.z}, n, {0, 0});
    const auto c = b.Vertex({side * h.x, -h.y, h.z}, n, {1, 0});
    const auto d = b.Vertex({side * h.x, h.y, h.z}, n, {1, 1});
    b.Triangle(a, c, d, n);
  }
}

}  // namespace

bool ParsePrimitiveMesh(std::string_view name, PrimitiveMesh& out) {
  std::string lower(name);
  // The character is taken as unsigned because std::tolower is undefined for negative values other
  // than EOF, which a plain char can hold for non-ASCII text.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (std::size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == lower) {
      out = static_cast<PrimitiveMesh>(i);
      return true;
    }
  // On failure out keeps its earlier value, so a default set by the caller survives.
  return false;
}

std::string_view PrimitiveMeshName(PrimitiveMesh mesh) {
  const auto i = static_cast<std::size_t>(mesh);
  return i < kNames.size() ? kNames[i] : "unknown";
}

MeshData BuildPrimitive(PrimitiveMesh mesh, const glm::vec3& size) {
  MeshData data;
  Builder b(data);
  // The shape functions work in half extents around the origin; abs makes a negative size build
  // the same shape as its positive counterpart.
  const glm::vec3 h = glm::abs(size) * 0.5f;
  switch (mesh) {
    case PrimitiveMesh::Box:
      BuildBox(b, h);
      break;
    case PrimitiveMesh::Cylinder:
      BuildCylinder(b, h);
      break;
    case PrimitiveMesh::Sphere:
      BuildSphere(b, h);
      break;
    case PrimitiveMesh::Plane:
      BuildPlane(b, h);
      break;
    case PrimitiveMesh::Wedge:
      BuildWedge(b, h);
      break;
  }
  // A value outside the enum matches no case and leaves the mesh empty, with bounds at zero.
  // Measuring real vertices also makes a plane's bounds flat at y = 0, whatever size.y was.
  if (!data.vertices.empty()) {
    data.boundsMin = data.boundsMax = data.vertices.front().position;
    for (const auto& v : data.vertices) {
      data.boundsMin = glm::min(data.boundsMin, v.position);
      data.boundsMax = glm::max(data.boundsMax, v.position);
    }
  }
  return data;
}

void FieldTraits<PrimitiveMesh, void>::Read(PrimitiveMesh& out, const Json& j, LoadContext& ctx) {
  if (j.is_number_integer()) {
    const auto v = j.get<long long>();
    // Checked as long long before the cast, so a large number cannot be narrowed into a valid
    // shape. The limit follows kNames, but the "0 to 4" and the names in the messages are typed
    // out and must be updated with it.
    if (v < 0 || v >= static_cast<long long>(kNames.size()))
      return ctx.Error("no mesh number " + std::to_string(v) + " (0 to 4)");
    out = static_cast<PrimitiveMesh>(v);
    return;
  }
  if (!j.is_string()) return ctx.Error("expected a mesh name, got " + JsonTypeName(j));
  if (!ParsePrimitiveMesh(j.get<std::string>(), out))
    ctx.Error("unknown mesh '" + j.get<std::string>() + "' (box, cylinder, sphere, plane or wedge)");
}

}  // namespace truck
