/*
 * Loads a driving route from a JSON file and finds the route that belongs to one vehicle. ReadFile
 * works on copies of the current settings, overwrites them key by key, with ReadPoint converting
 * the points, and moves them into the component once the last key has passed. RouteOf searches the
 * vehicle routes, which are filled through the registered fields, since the file has no key for
 * them.
 */
#include "mission/AutoplayRoute.h"

#include <fmt/format.h>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/object/Registry.h"

namespace truck {

namespace {

// Numbers go into `out` as they are read, so a failure can leave it half written: [1, 2, null]
// sets x and y, then returns false. Use `out` only after true.
bool ReadPoint(const nlohmann::json& j, glm::vec3& out) {
  if (!j.is_array() || j.size() != 3) return false;
  for (int i = 0; i < 3; ++i) {
    if (!j[i].is_number()) return false;
    out[i] = j[i].get<float>();
  }
  return true;
}

}  // namespace

bool AutoplayRoute::ReadFile(const std::string& file, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = fmt::format("{}: cannot be read", file);
    return false;
  }
  // With exceptions turned off, a syntax error gives a discarded value, which the next test
  // rejects together with valid JSON that is no object, such as a bare list.
  const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = fmt::format("{}: not a JSON object", file);
    return false;
  }
  // Everything is checked before anything is changed, so a bad file leaves the level's own route.
  std::vector<glm::vec3> newPoints = points;
  std::vector<std::string> newButtons = buttons;
  float newCruise = cruiseKmh, newTurn = turnKmh;
  bool newDrive = drive;
  for (const auto& [key, value] : j.items()) {
    if (key == "points") {
      if (!value.is_array()) {
        error = fmt::format("{}: /points is not a list", file);
        return false;
      }
      // A list replaces the points instead of adding to them, so an empty list leaves none.
      newPoints.clear();
      for (std::size_t i = 0; i < value.size(); ++i) {
        glm::vec3 p;
        if (!ReadPoint(value[i], p)) {
          error = fmt::format("{}: /points/{} is not [x, y, z]", file, i);
          return false;
        }
        newPoints.push_back(p);
      }
    } else if (key == "buttons") {
      if (!value.is_array()) {
        error = fmt::format("{}: /buttons is not a list", file);
        return false;
      }
      newButtons.clear();
      for (std::size_t i = 0; i < value.size(); ++i) {
        if (!value[i].is_string()) {
          error = fmt::format("{}: /buttons/{} is not an object path", file, i);
          return false;
        }
        newButtons.push_back(value[i].get<std::string>());
      }
    } else if ((key == "cruiseKmh" || key == "turnKmh") && value.is_number() && value.get<float>() > 0) {
      (key == "cruiseKmh" ? newCruise : newTurn) = value.get<float>();
    } else if (key == "drive" && value.is_boolean()) {
      newDrive = value.get<bool>();
    } else {
      // Known keys with an unusable value end up here too: "turnKmh": 0 fails the above-zero test,
      // matches no later branch and is reported as /turnKmh.
      error = fmt::format("{}: /{} is not a route setting (points, buttons, cruiseKmh, turnKmh, drive)", file,
                          key);
      return false;
    }
  }
  points = std::move(newPoints);
  buttons = std::move(newButtons);
  cruiseKmh = newCruise;
  turnKmh = newTurn;
  drive = newDrive;
  return true;
}

void AutoplayVehicleRoute::Reflect(RecordBuilder<AutoplayVehicleRoute>& r) {
  r.Field("vehicle", &AutoplayVehicleRoute::vehicle)
      .Field("points", &AutoplayVehicleRoute::points)
      .Field("cruiseKmh", &AutoplayVehicleRoute::cruiseKmh);
}

const AutoplayVehicleRoute* AutoplayRoute::RouteOf(const GameObject& vehicle) const {
  // Matched by address, so an entry must refer to this very object; if two entries do, the first
  // wins.
  for (const AutoplayVehicleRoute& route : vehicleRoutes)
    if (route.vehicle.get() == &vehicle) return &route;
  return nullptr;
}

TRUCK_COMPONENT(AutoplayRoute) {
  type.Field("points", &AutoplayRoute::points)
      .Field("vehicleRoutes", &AutoplayRoute::vehicleRoutes)
      .Field("buttons", &AutoplayRoute::buttons)
      .Field("cruiseKmh", &AutoplayRoute::cruiseKmh)
      .Field("turnKmh", &AutoplayRoute::turnKmh)
      .Field("drive", &AutoplayRoute::drive);
}

}  // namespace truck
