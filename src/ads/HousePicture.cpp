/*
 * Flattens a truck's object tree into a list of coloured primitives and paints them with a small
 * software renderer. TruckArtOf walks the tree through Collect and stores each shape with its
 * matrix into the truck's space. DrawTruckPicture projects those shapes along one fixed view
 * without perspective, fits them to the canvas and averages the finished samples into bytes. The
 * painting steps share one Canvas and their order matters: backdrop and shadow write colour only,
 * so the triangles must follow them, and the outlines need the part numbers the triangles leave
 * behind.
 */
#include "ads/HousePicture.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>

#include "platform/object/GameObject.h"
#include "platform/render/MeshRenderer.h"

namespace truck {
namespace {

constexpr int kSamples = 2;  // per pixel and axis: the picture is drawn at twice its size and averaged

const glm::vec4 kGlass{0.13f, 0.2f, 0.28f, 1.0f};
const glm::vec4 kSeam{0.06f, 0.06f, 0.07f, 1.0f};
const glm::vec4 kHandle{0.72f, 0.74f, 0.77f, 1.0f};

// ---- taking the model apart ----

void AddPart(TruckArt& art, PrimitiveMesh mesh, const glm::mat4& toTruck, glm::vec3 size, glm::vec4 colour) {
  art.parts.push_back({mesh, toTruck, size, colour});
}

// Side windows, a door seam and a handle on both sides of a cab box.
void AddCabDetails(TruckArt& art, const glm::mat4& cab, const glm::vec3& s) {
  for (const float side : {-1.0f, 1.0f}) {
    // The glass is 0.012 thick, so a centre 0.006 outside the wall puts its inner face on the
    // wall. For a cab 2 wide x is 1.006, and the outer faces lie at 1.012 for the glass, 1.013 for
    // the seam and 1.014 for the handle, so no two of them share a depth.
    const float x = side * (s.x * 0.5f + 0.006f);
    // Translating within the cab's matrix keeps the offsets in the cab's own axes, so the details
    // follow its rotation and scale.
    const auto at = [&](float y, float z) { return glm::translate(cab, {x, y, z}); };
    AddPart(art, PrimitiveMesh::Box, at(s.y * 0.2f, s.z * 0.1f), {0.012f, s.y * 0.32f, s.z * 0.56f}, kGlass);
    AddPart(art, PrimitiveMesh::Box, at(-s.y * 0.05f, -s.z * 0.24f), {0.014f, s.y * 0.8f, 0.03f}, kSeam);
    AddPart(art, PrimitiveMesh::Box, at(-s.y * 0.02f, -s.z * 0.14f), {0.016f, 0.05f, 0.16f}, kHandle);
  }
}

// Adds the node's enabled shapes, then those of its children, depth first. The node's own active
// state is not tested, as the caller has decided on it: that is how an inactive trailer gets in,
// while inactive objects below it are still left out.
void Collect(TruckArt& art, const Transform& node, const glm::mat4& toTruck) {
  const GameObject& object = node.gameObject();
  for (const MeshRenderer* renderer : object.GetComponents<MeshRenderer>()) {
    if (!renderer->enabled()) continue;
    const glm::mat4 placed = toTruck * node.localToWorld();
    AddPart(art, renderer->mesh, placed, renderer->size, renderer->color);
    // With several such boxes, each gets its details and the last one visited sets the body
    // colour.
    if (object.name() == "Cab" && renderer->mesh == PrimitiveMesh::Box) {
      art.bodyColour = renderer->color;
      AddCabDetails(art, placed, renderer->size);
    }
  }
  for (const Transform* child : node.children())
    if (child->gameObject().activeSelf()) Collect(art, *child, toTruck);
}

// ---- drawing ----

struct View {
  glm::vec3 right, up, forward;  // forward points into the picture
};

// Seen from the truck's left, a little from the front and from above.
View MakeView() {
  const float yaw = glm::radians(20.0f), pitch = glm::radians(9.0f);
  const glm::vec3 towardsCamera{-std::cos(pitch) * std::cos(yaw), std::sin(pitch),
                                std::cos(pitch) * std::sin(yaw)};
  View view;
  view.forward = -towardsCamera;
  // The cross product needs a forward that is not vertical. Here right comes out near (0.34, 0,
  // 0.93), so the model's +z end points to the right of the picture.
  view.right = glm::normalize(glm::cross(view.forward, glm::vec3(0, 1, 0)));
  view.up = glm::cross(view.right, view.forward);
  return view;
}

// Project fills x and y in metres with y up; DrawTruckPicture rewrites both to samples with y down
// before Rasterise reads them. Depth stays in metres, since it is only compared with other depths.
struct Triangle {
  glm::vec3 a, b, c;                    // picture x, picture y (metres, up), depth
  glm::vec3 colourA, colourB, colourC;  // lit at each corner, blended across
  std::uint16_t part;
};

// Three grids of equal size, stored row by row from the top. Part 0 stands for the backdrop, and
// the infinite starting depth lets the first triangle over a sample win.
struct Canvas {
  int width, height;  // in samples
  std::vector<glm::vec3> colour;
  std::vector<float> depth;
  std::vector<std::uint16_t> part;

  Canvas(int w, int h)
      : width(w),
        height(h),
        colour(static_cast<std::size_t>(w) * h),
        depth(static_cast<std::size_t>(w) * h, std::numeric_limits<float>::infinity()),
        part(static_cast<std::size_t>(w) * h, 0) {}
  std::size_t At(int x, int y) const { return static_cast<std::size_t>(y) * width + x; }
};

// The share is clamped, so callers may pass one outside 0 to 1, as the sky gradient does below the
// horizon.
glm::vec3 Mix(const glm::vec3& a, const glm::vec3& b, float t) {
  return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

// A small deterministic generator: the same truck always gets the same skyline.
class Dice {
 public:
  // The added constant keeps seed 0 from giving state 0, which the shifts and xors in Next could
  // never leave.
  explicit Dice(std::uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The result lies in 0 to 0.99999, so Between does not return its upper bound when the range
    // is wide enough for float precision. Each draw advances the state, so adding or removing one
    // changes everything drawn after it.
    return static_cast<float>(state_ % 100000u) / 100000.0f;
  }
  float Between(float low, float high) { return low + (high - low) * Next(); }

 private:
  std::uint32_t state_;
};

void FillRect(Canvas& canvas, float x0, float y0, float x1, float y1, const glm::vec3& colour,
              float alpha = 1) {
  // Bounds are cut to whole samples, with the right and bottom ones exclusive: x from 10.7 to 20.3
  // fills columns 10 to 19. Rectangles sharing an edge therefore neither overlap nor leave a gap,
  // and one that spans no whole step draws nothing.
  const int ix0 = std::max(0, static_cast<int>(x0)), iy0 = std::max(0, static_cast<int>(y0));
  const int ix1 = std::min(canvas.width, static_cast<int>(x1)),
            iy1 = std::min(canvas.height, static_cast<int>(y1));
  for (int y = iy0; y < iy1; ++y)
    for (int x = ix0; x < ix1; ++x) {
      glm::vec3& c = canvas.colour[canvas.At(x, y)];
      c = Mix(c, colour, alpha);
    }
}

// A soft-edged ellipse blended over the picture; `edge` is the share of the radius that fades out.
void Blot(Canvas& canvas, glm::vec2 centre, glm::vec2 radius, const glm::vec3& colour, float alpha,
          float edge) {
  const int x0 = std::max(0, static_cast<int>(centre.x - radius.x)),
            x1 = std::min(canvas.width, static_cast<int>(centre.x + radius.x) + 1);
  const int y0 = std::max(0, static_cast<int>(centre.y - radius.y)),
            y1 = std::min(canvas.height, static_cast<int>(centre.y + radius.y) + 1);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      // Dividing by the radius turns the ellipse into a unit circle, so r is 0 at the centre and 1
      // on the rim.
      const glm::vec2 d = (glm::vec2(x + 0.5f, y + 0.5f) - centre) / radius;
      const float r = glm::length(d);
      if (r >= 1) continue;
      // With an edge of 0.5, r = 0.75 gives half strength. An edge of 1 fades from the centre
      // outwards, as for the sun's glow.
      const float fade = r < 1 - edge ? 1.0f : (1 - r) / edge;
      glm::vec3& c = canvas.colour[canvas.At(x, y)];
      c = Mix(c, colour, alpha * fade);
    }
}

// Paints back to front, each layer over the last, and leaves depth and part numbers alone. With
// 800 rows and the ground line at 688, the horizon is at 440 and the road runs from 480 to 760,
// with pavement below.
void DrawBackdrop(Canvas& canvas, float groundLine, std::uint32_t seed) {
  const float w = static_cast<float>(canvas.width), h = static_cast<float>(canvas.height);
  const float horizon = h * 0.55f;
  const glm::vec3 skyTop{0.16f, 0.42f, 0.78f}, skyLow{0.78f, 0.88f, 0.96f};
  for (int y = 0; y < canvas.height; ++y) {
    const glm::vec3 sky = Mix(skyTop, skyLow, std::pow(static_cast<float>(y) / horizon, 1.4f));
    for (int x = 0; x < canvas.width; ++x) canvas.colour[canvas.At(x, y)] = sky;
  }
  // The sun, upper left where the light comes from, with its glow.
  const glm::vec2 sun{w * 0.17f, h * 0.17f};
  Blot(canvas, sun, glm::vec2(h * 0.34f), {1.0f, 0.95f, 0.8f}, 0.35f, 1.0f);
  Blot(canvas, sun, glm::vec2(h * 0.065f), {1.0f, 0.98f, 0.9f}, 1.0f, 0.12f);

  Dice dice(seed);
  for (int i = 0; i < 4; ++i) {
    const glm::vec2 at{dice.Between(0.3f, 0.95f) * w, dice.Between(0.08f, 0.3f) * h};
    for (int puff = 0; puff < 4; ++puff)
      Blot(canvas, at + glm::vec2(dice.Between(-0.06f, 0.06f) * w, dice.Between(-0.02f, 0.02f) * h),
           glm::vec2(dice.Between(0.04f, 0.08f) * w, dice.Between(0.025f, 0.04f) * h), glm::vec3(1.0f), 0.55f,
           0.6f);
  }

  // Two rows of buildings: the far one paler, the near one with lit windows.
  for (int row = 0; row < 2; ++row) {
    const glm::vec3 tone = row == 0 ? glm::vec3(0.6f, 0.7f, 0.8f) : glm::vec3(0.42f, 0.5f, 0.6f);
    // Starting up to 0.05 of the width left of the picture lets the edge cut the first building.
    // Each step is at least 0.035 of the width, so the loop ends.
    for (float x = -dice.Between(0, 0.05f) * w; x < w;) {
      const float width = dice.Between(0.035f, 0.09f) * w;
      const float top = horizon - dice.Between(row == 0 ? 0.1f : 0.05f, row == 0 ? 0.24f : 0.16f) * h;
      // The 2 samples taken off the width leave a narrow gap even when the next building follows
      // at once.
      FillRect(canvas, x, top, x + width - 2, horizon, tone);
      if (row == 1)
        for (float wy = top + 0.02f * h; wy < horizon - 0.02f * h; wy += 0.035f * h)
          for (float wx = x + 0.01f * w; wx < x + width - 0.015f * w; wx += 0.018f * w)
            if (dice.Next() < 0.55f)
              FillRect(canvas, wx, wy, wx + 0.007f * w, wy + 0.014f * h, {0.82f, 0.86f, 0.8f}, 0.8f);
      x += width + dice.Between(0, 0.02f) * w;
    }
  }

  // Verge, road and pavement.
  FillRect(canvas, 0, horizon, w, h, {0.33f, 0.55f, 0.28f});
  const float roadTop = horizon + 0.05f * h, roadBottom = std::min(h, groundLine + 0.09f * h);
  // One row at a time, so the asphalt can darken towards the viewer.
  for (int y = static_cast<int>(roadTop); y < static_cast<int>(roadBottom); ++y)
    FillRect(canvas, 0, static_cast<float>(y), w, static_cast<float>(y + 1),
             Mix({0.3f, 0.31f, 0.34f}, {0.2f, 0.21f, 0.23f},
                 (static_cast<float>(y) - roadTop) / (roadBottom - roadTop)));
  FillRect(canvas, 0, roadTop, w, roadTop + 0.008f * h, {0.9f, 0.9f, 0.88f});
  FillRect(canvas, 0, roadBottom - 0.01f * h, w, roadBottom, {0.9f, 0.9f, 0.88f});
  const float lane = roadTop + (groundLine - roadTop) * 0.42f;
  for (float x = 0.02f * w; x < w; x += 0.12f * w)
    FillRect(canvas, x, lane, x + 0.06f * w, lane + 0.007f * h, {0.95f, 0.93f, 0.8f});
  FillRect(canvas, 0, roadBottom, w, h, {0.62f, 0.61f, 0.58f});
}

// Visits the samples in the triangle's bounding box, clipped to the canvas, and blends depth and
// colour by the corner weights. Without perspective, depth changes linearly across the picture, so
// this plain blend is exact.
void Rasterise(Canvas& canvas, const Triangle& t) {
  const float minX = std::min({t.a.x, t.b.x, t.c.x}), maxX = std::max({t.a.x, t.b.x, t.c.x});
  const float minY = std::min({t.a.y, t.b.y, t.c.y}), maxY = std::max({t.a.y, t.b.y, t.c.y});
  const int x0 = std::max(0, static_cast<int>(std::floor(minX))),
            x1 = std::min(canvas.width - 1, static_cast<int>(std::ceil(maxX)));
  const int y0 = std::max(0, static_cast<int>(std::floor(minY))),
            y1 = std::min(canvas.height - 1, static_cast<int>(std::ceil(maxY)));
  const auto edge = [](const glm::vec3& p, const glm::vec3& q, float x, float y) {
    return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
  };
  const float area = edge(t.a, t.b, t.c.x, t.c.y);
  // A triangle seen edge-on covers nothing, and its area would be the divisor below.
  if (std::abs(area) < 1e-6f) return;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      // Dividing by the signed area makes all three weights positive inside the triangle for
      // either winding, so the flip of y does not matter. They add up to 1.
      const float wa = edge(t.b, t.c, px, py) / area, wb = edge(t.c, t.a, px, py) / area,
                  wc = edge(t.a, t.b, px, py) / area;
      if (wa < 0 || wb < 0 || wc < 0) continue;
      const float depth = wa * t.a.z + wb * t.b.z + wc * t.c.z;
      const std::size_t i = canvas.At(x, y);
      // Larger depth is farther away. On a tie the triangle drawn first stays, so the order of the
      // parts decides.
      if (depth >= canvas.depth[i]) continue;
      canvas.depth[i] = depth;
      canvas.colour[i] = wa * t.colourA + wb * t.colourB + wc * t.colourC;
      canvas.part[i] = t.part;
    }
}

// Expects a unit normal. A face turned away from the light keeps 0.42 of its colour and one facing
// it gets the full 1.0 before sky and shine. A flat roof has a diffuse of about 0.6, so it gets
// 0.42 + 0.35 + 0.1, about 0.87.
glm::vec3 Shade(const glm::vec3& colour, const glm::vec3& normal, const View& view) {
  const glm::vec3 light = glm::normalize(glm::vec3(-0.7f, 0.6f, 0.4f));
  const float diffuse = std::max(0.0f, glm::dot(normal, light));
  const float sky = 0.1f * std::max(0.0f, normal.y);
  const glm::vec3 halfway = glm::normalize(light - view.forward);
  const float shine = 0.25f * std::pow(std::max(0.0f, glm::dot(normal, halfway)), 24.0f);
  return glm::clamp(colour * (0.42f + 0.58f * diffuse + sky) + glm::vec3(shine), 0.0f, 1.0f);
}

// Triangles of every part facing the viewer, in model metres of the picture plane.
std::vector<Triangle> Project(const TruckArt& art, const View& view) {
  std::vector<Triangle> triangles;
  for (std::size_t p = 0; p < art.parts.size(); ++p) {
    const TruckPart& part = art.parts[p];
    const MeshData mesh = BuildPrimitive(part.mesh, part.size);
    // The inverse transpose keeps normals perpendicular to their surfaces when a part is scaled
    // unevenly; the plain matrix would tilt them.
    const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(part.toTruck)));
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
      glm::vec3 corner[3], lit[3];
      glm::vec3 facing{0.0f};
      for (int k = 0; k < 3; ++k) {
        const MeshVertex& v = mesh.vertices[mesh.indices[i + k]];
        const glm::vec3 world = glm::vec3(part.toTruck * glm::vec4(v.position, 1.0f));
        corner[k] = {glm::dot(world, view.right), glm::dot(world, view.up), glm::dot(world, view.forward)};
        const glm::vec3 normal = normals * v.normal;
        facing += normal;
        lit[k] = Shade(glm::vec3(part.colour), glm::length(normal) > 1e-6f ? glm::normalize(normal) : normal,
                       view);
      }
      // Facing is judged by the summed corner normals, not by winding. The margin of 0.05 keeps
      // triangles that are just past edge-on, as on the rim of a curved shape.
      if (glm::length(facing) < 1e-6f || glm::dot(glm::normalize(facing), view.forward) > 0.05f) continue;
      // Numbers start at 1 because 0 means backdrop.
      triangles.push_back(
          {corner[0], corner[1], corner[2], lit[0], lit[1], lit[2], static_cast<std::uint16_t>(p + 1)});
    }
  }
  return triangles;
}

}  // namespace

TruckArt TruckArtOf(const GameObject& truck, std::string_view trailer, std::uint32_t seed) {
  TruckArt art;
  art.seed = seed;
  const Transform& root = truck.transform();
  // Undoing the root's placement makes the picture independent of where the truck stands in the
  // scene.
  const glm::mat4 toTruck = glm::inverse(root.localToWorld());
  // The root's own shapes are already in the truck's space, hence the identity matrix.
  for (const MeshRenderer* renderer : truck.GetComponents<MeshRenderer>())
    if (renderer->enabled()) AddPart(art, renderer->mesh, glm::mat4(1.0f), renderer->size, renderer->color);
  for (const Transform* child : root.children()) {
    const GameObject& object = child->gameObject();
    if (object.activeSelf() || (!trailer.empty() && object.name() == trailer)) Collect(art, *child, toTruck);
  }
  return art;
}

PicturePtr DrawTruckPicture(const TruckArt& art, int width, int height) {
  // Small, zero or negative sizes are raised to 8, so the returned picture can be larger than
  // asked for.
  width = std::max(width, 8);
  height = std::max(height, 8);
  Canvas canvas(width * kSamples, height * kSamples);
  const View view = MakeView();
  std::vector<Triangle> triangles = Project(art, view);

  glm::vec2 low{std::numeric_limits<float>::max()}, high{std::numeric_limits<float>::lowest()};
  for (const Triangle& t : triangles)
    for (const glm::vec3& p : {t.a, t.b, t.c}) {
      low = glm::min(low, glm::vec2(p));
      high = glm::max(high, glm::vec2(p));
    }
  const float w = static_cast<float>(canvas.width), h = static_cast<float>(canvas.height);
  const float groundLine = h * 0.86f;
  DrawBackdrop(canvas, groundLine, art.seed);

  if (!triangles.empty()) {
    // The lower limit keeps a flat or single-point outline from dividing by zero.
    const glm::vec2 extent = glm::max(high - low, glm::vec2(0.01f));
    // The tighter limit wins. On 1600 by 800 samples an outline of 8 by 3 metres allows 176 across
    // and 160 upwards, so the scale is 160: the truck is 1280 wide, starts at 160 and reaches from
    // row 688 up to 208.
    const float scale = std::min(0.88f * w / extent.x, 0.6f * h / extent.y);
    const float left = (w - extent.x * scale) * 0.5f;
    // Metres of the picture plane to samples, y downwards, the lowest point on the ground line.
    for (Triangle& t : triangles)
      for (glm::vec3* p : {&t.a, &t.b, &t.c}) {
        p->x = left + (p->x - low.x) * scale;
        p->y = groundLine - (p->y - low.y) * scale;
      }
    // The shadow goes in before the triangles so that the truck covers its middle. Its half width
    // of 0.54 lets it show a little past both ends.
    Blot(canvas, {w * 0.5f, groundLine - 0.004f * h}, {extent.x * scale * 0.54f, 0.035f * h},
         glm::vec3(0.05f), 0.55f, 0.5f);
    for (const Triangle& t : triangles) Rasterise(canvas, t);

    // A dark line where one part meets another or the backdrop, as an illustrator would ink it.
    std::vector<std::uint8_t> ink(canvas.part.size(), 0);
    // The outermost samples are skipped because their neighbours would lie outside the canvas.
    // Between two parts both sides are marked, giving a line two samples wide; against the
    // backdrop only the truck's side is, giving one.
    for (int y = 1; y + 1 < canvas.height; ++y)
      for (int x = 1; x + 1 < canvas.width; ++x) {
        const std::uint16_t part = canvas.part[canvas.At(x, y)];
        ink[canvas.At(x, y)] =
            part != 0 &&
            (canvas.part[canvas.At(x + 1, y)] != part || canvas.part[canvas.At(x - 1, y)] != part ||
             canvas.part[canvas.At(x, y + 1)] != part || canvas.part[canvas.At(x, y - 1)] != part);
      }
    for (std::size_t i = 0; i < ink.size(); ++i)
      if (ink[i]) canvas.colour[i] *= 0.55f;
  }

  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      glm::vec3 sum{0.0f};
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx)
          sum += canvas.colour[canvas.At(x * kSamples + sx, y * kSamples + sy)];
      // Clamping first keeps the rounded bytes below within 0 to 255.
      const glm::vec3 c = glm::clamp(sum / static_cast<float>(kSamples * kSamples), 0.0f, 1.0f);
      const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
      rgba[i] = static_cast<std::uint8_t>(c.r * 255.0f + 0.5f);
      rgba[i + 1] = static_cast<std::uint8_t>(c.g * 255.0f + 0.5f);
      rgba[i + 2] = static_cast<std::uint8_t>(c.b * 255.0f + 0.5f);
      rgba[i + 3] = 255;
    }
  return std::make_shared<Picture>(width, height, std::move(rgba));
}

}  // namespace truck
