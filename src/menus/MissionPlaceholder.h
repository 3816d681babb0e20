#pragma once
// Stands in for the mission controller until missions exist: shows which level the gameplay scene was
// asked for and offers the way home through the scene's loading panel.
#include "platform/object/Component.h"
#include "platform/ui/Widgets.h"

namespace truck {

class MissionPlaceholder : public Component {
 public:
  Ref<Text> levelText;
  Ref<GameObject> loadingPanel;

  void Start() override;
  void Home();
};

}  // namespace truck
