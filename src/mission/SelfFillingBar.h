#pragma once
// A bar that fills itself over 4 s of game time after each enabling and labels its fill as a
// percentage, coloured red, yellow or green by how full it is.
#include <glm/glm.hpp>

#include "platform/object/Component.h"
#include "platform/ui/Widgets.h"

namespace truck {

class SelfFillingBar : public Component {
 public:
  Ref<Image> bar;  // found on the same object when unset
  Ref<Text> percentText;

  void Awake() override;
  void OnEnable() override;
  void Update() override;

  void SetFill(float value);

 private:
  void SetColor(const glm::vec4& color);
};

}  // namespace truck
