#pragma once
// The light cones under a city's street lamps, placed and shaped by authoring operations: each light gets
// a copy of the cone template as its first child, which the other operations move, reshape, show or hide.
// A light without a child is left alone; a template that cannot be loaded places nothing (the loader
// says why).
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace truck {

class Transform;

class StreetLights : public Component {
 public:
  static constexpr const char* kConeName = "Light cone";
  // Where ShapeCones puts and how it sizes each cone.
  static constexpr glm::vec3 kShapedPosition{0, -6.3f, -1.6f};
  static constexpr glm::vec3 kShapedScale{8, 8, 5};
  static constexpr float kShapedTiltDegrees = -10;  // about the light's x axis

  std::vector<Ref<Transform>> lights;       // the street lights, one cone under each
  std::string lightCone;                    // resource path of the cone template, e.g. "Effects/LightCone"
  glm::vec3 conePosition{0, -4.5f, -1.6f};  // a cone's place below its light
  bool conesOn = true;

  // Copies the cone under every light at conePosition, unrotated, named kConeName.
  void PlaceCones();
  // Puts each light's first child at conePosition.
  void MoveCones();
  // Gives each light's first child the shaped place, size and tilt.
  void ShapeCones();
  // Shows or hides each light's first child by conesOn.
  void SwitchCones();
};

}  // namespace truck
