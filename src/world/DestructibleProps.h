#pragma once
// A level designer's list of the props a level may knock about: the authoring operation
// CollectDestructibleProps fills it with every object of the scene tagged "destructibleProp", so a
// designer sees them in one place (and tools can walk them) without hunting through the hierarchy.
#include <string_view>
#include <vector>

#include "platform/object/GameObject.h"
#include "platform/object/Ref.h"

namespace truck {

class DestructibleProps : public Component {
 public:
  static constexpr std::string_view kTag = "destructibleProp";

  std::vector<Ref<GameObject>> objects;

  // Replaces the list with the scene's objects tagged kTag, hidden ones included, in hierarchy order.
  void CollectDestructibleProps();
};

}  // namespace truck
