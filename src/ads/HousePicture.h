#pragma once
// Pictures of the game's trucks for the house ads, drawn by the engine from the trucks' own models: a
// three-quarter side view of the model's primitives (cab with side windows, box van or tank behind it,
// wheels) in their own colours, lit by a low sun, standing on a road under a sky with a city skyline.
//
// A model is first taken apart on the main thread into plain values (TruckArtOf). Drawing reads nothing
// but those values, so it may run on any thread.
#include <cstdint>
#include <glm/glm.hpp>
#include <string_view>
#include <vector>

#include "platform/render/Mesh.h"
#include "platform/ui/Picture.h"

namespace truck {

class GameObject;

struct TruckPart {
  PrimitiveMesh mesh = PrimitiveMesh::Box;
  glm::mat4 toTruck{1.0f};  // from the part's own space into the truck's
  glm::vec3 size{1.0f};
  glm::vec4 colour{1.0f};
};

struct TruckArt {
  std::vector<TruckPart> parts;
  glm::vec4 bodyColour{0.5f, 0.5f, 0.5f, 1.0f};  // the cab's colour
  std::uint32_t seed = 1;                        // varies the skyline and the clouds
};

// The drawn parts of a truck model: the primitives of its active objects and of the named child (a trailer
// the model keeps inactive until a mission needs it), with side windows and a door on the part "Cab".
TruckArt TruckArtOf(const GameObject& truck, std::string_view trailer, std::uint32_t seed);

// An RGBA picture of the truck, `width` by `height` pixels.
PicturePtr DrawTruckPicture(const TruckArt& art, int width, int height);

}  // namespace truck
