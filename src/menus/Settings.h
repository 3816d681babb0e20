#pragma once
// The settings panel: graphics quality (low, medium, high), master volume and the steering input
// (on-screen buttons, tilt, steering wheel). Its first frame applies what is stored, silently; from
// then on every choice clicks.
//
// The quality buttons give the renderer the stored level minus one (0..2), while the menu start gives
// it the stored level itself; both mappings are kept as they are.
#include "platform/object/Component.h"
#include "platform/ui/Widgets.h"

namespace truck {

class Settings : public Component {
 public:
  Ref<GameObject> settingsPanel;
  Ref<GameObject> lowQualityHover, mediumQualityHover, highQualityHover;
  Ref<GameObject> tiltHover, buttonsHover, steeringHover;
  Ref<Slider> soundSlider;  // 0..1
  int qualityLevel = 0;     // 1 low, 2 medium, 3 high
  bool canPlaySounds = false;

  void Start() override;

  void SetLowQuality();
  void SetMediumQuality();
  void SetHighQuality();
  void DecreaseQuality();
  void IncreaseQuality();
  void SetButtonsControl();
  void SetTiltControl();
  void SetSteeringnsControl();
  void SetSound();
  void Back();

 private:
  void ApplyQuality(int level);
  void ShowQuality(int level);
  void ShowControls(int controls);
  void Click() const;
};

}  // namespace truck
