#pragma once
// How a level is played by itself, kept with the level template: the route to steer through and the
// mission buttons to press, in the order a player meets them. The autoplay driver reads it; a designer
// who moves a zone moves the route with it, and the headless run proves the level can still be won
// with the real controls.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/object/Component.h"

namespace truck {

class AutoplayRoute : public Component {
 public:
  // Ground points to drive through, in order, from the level's start pose. The truck stops at the last.
  std::vector<glm::vec3> points;
  // Object paths of the mission buttons, each pressed once it is shown, in order; "hold:<path>" holds
  // the button down until it hides itself (the forklift's lift).
  std::vector<std::string> buttons;
  float cruiseKmh = 30.0f;  // on the straights
  float turnKmh = 12.0f;    // through a right-angle corner
  bool drive = true;        // false: the truck is left standing (a time-up run)

  // Replaces the route with a file's: {"points": [[x, y, z], ...], "buttons": [...], "cruiseKmh": ..,
  // "turnKmh": .., "drive": ..}; keys left out keep their values. False, with the reason, on a bad file.
  bool ReadFile(const std::string& file, std::string& error);
};

}  // namespace truck
