/*
 * Rebuilds a list of tagged objects by walking the scene's hierarchy depth first, each parent
 * before its children.
 */
#include "world/DestructibleProps.h"

#include <functional>

#include "platform/object/Registry.h"
#include "platform/object/Scene.h"

namespace truck {

void DestructibleProps::CollectDestructibleProps() {
  objects.clear();
  // Held in a named std::function so that the lambda can call itself for the children.
  const std::function<void(GameObject&)> visit = [&](GameObject& o) {
    if (o.CompareTag(kTag)) objects.emplace_back(&o);
    for (Transform* child : o.transform().children()) visit(child->gameObject());
  };
  // Outside a scene the list stays empty.
  if (Scene* scene = gameObject().scene())
    for (GameObject* root : scene->GetRootGameObjects()) visit(*root);
}

TRUCK_COMPONENT(DestructibleProps) {
  type.Field("objects", &DestructibleProps::objects)
      .Op("CollectDestructibleProps", &DestructibleProps::CollectDestructibleProps);
}

}  // namespace truck
