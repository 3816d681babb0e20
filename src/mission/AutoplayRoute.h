#pragma once
// How a level is played by itself, kept with the level template: the route to steer through and the
// mission buttons to press, in the order a player meets them. The autoplay driver reads it; a designer
// who moves a zone moves the route with it, and the headless run proves the level can still be won
// with the real controls.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Ref.h"

namespace truck {

template <class S>
class RecordBuilder;

// The route of another vehicle the player drives in the level (a car driven onto a transport trailer):
// followed from where that vehicle is when the player is handed it.
struct AutoplayVehicleRoute {
  Ref<GameObject> vehicle;
  std::vector<glm::vec3> points;
  float cruiseKmh = 8.0f;
  static void Reflect(RecordBuilder<AutoplayVehicleRoute>& r);
};

class AutoplayRoute : public Component {
 public:
  // Ground points to drive through, in order, from the level's start pose. The truck stops at the last.
  std::vector<glm::vec3> points;
  // One route per other vehicle the player is handed, in any order.
  std::vector<AutoplayVehicleRoute> vehicleRoutes;
  // Object paths of the mission buttons, each pressed once it is shown, in order; "hold:<path>" holds
  // the button down until it hides itself (the forklift's lift).
  std::vector<std::string> buttons;
  float cruiseKmh = 30.0f;  // on the straights
  float turnKmh = 12.0f;    // through a right-angle corner
  bool drive = true;        // false: the truck is left standing (a time-up run)

  // Replaces the route with a file's: {"points": [[x, y, z], ...], "buttons": [...], "cruiseKmh": ..,
  // "turnKmh": .., "drive": ..}; keys left out keep their values. False, with the reason, on a bad file.
  // The file keeps the vehicle routes.
  bool ReadFile(const std::string& file, std::string& error);

  // The route of that vehicle; nullptr when it has none.
  const AutoplayVehicleRoute* RouteOf(const GameObject& vehicle) const;
};

}  // namespace truck
