#pragma once
// The settings panel: graphics quality (low, medium, high), master volume and the steering input
// (on-screen buttons, tilt, steering wheel). Its first frame applies what is stored, silently; from
// then on every choice clicks. The renderer gets a quality choice through RendererQualityLevel, as at
// the menu start.
#include "platform/object/Component.h"
#include "platform/ui/Widgets.h"

namespace truck {

class Settings : public Component {
 public:
  Ref<GameObject> panel;
  // Exactly one highlight of each group is shown: the current choice.
  Ref<GameObject> lowQualityHighlight, mediumQualityHighlight, highQualityHighlight;
  Ref<GameObject> tiltHighlight, buttonsHighlight, wheelHighlight;
  Ref<Slider> volumeSlider;  // 0..1
  int qualityLevel = 0;      // 1 low, 2 medium, 3 high
  bool playClicks = false;   // set once the first frame has applied the stored settings

  void Start() override;

  void SetLowQuality();
  void SetMediumQuality();
  void SetHighQuality();
  void DecreaseQuality();
  void IncreaseQuality();
  void SetButtonsControl();
  void SetTiltControl();
  void SetWheelControl();
  void SetVolume();
  void Back();

 private:
  void ApplyQuality(int level);
  void SelectQuality(int level);
  void SelectControls(int controls);
  void Click() const;
};

}  // namespace truck
