#pragma once
// Shared set-up of the UI tests: a canvas to build in, content scenes written to a temporary folder,
// pointer input fed frame by frame, and a component whose operations content binds to.
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"
#include "support/EngineFixture.h"

namespace truck::testing {

// Records the bound operations it runs, in order.
class BindingTarget final : public Component {
 public:
  void Hit() { Journal().push_back("none"); }
  void HitInt(int v) { Journal().push_back("int:" + std::to_string(v)); }
  void HitString(const std::string& s) { Journal().push_back("string:" + s); }
  static std::vector<std::string>& Journal();
};

// Input for the next frames: each frame's step changes the pointer, buttons, keys or typed text.
class StepInput final : public InputSource {
 public:
  using Step = std::function<void(Input&)>;
  void Poll(Input& input, double, std::uint64_t) override;
  std::vector<Step> pending;
};

class UiTest : public EngineTest {
 public:
  UiTest();

  UiSystem& ui() { return engine().System<UiSystem>(); }
  // A canvas at 1280x720 reference, matching width and height halfway.
  GameObject& MakeCanvas(const std::string& name = "Canvas", int sortOrder = 0);
  // A child laid out at a fixed pixel rect of a 1280x720 canvas (y down from the top-left).
  GameObject& MakeAt(GameObject& parent, const std::string& name, const Rect& rect);
  // Loads a scene from JSON objects written under a fresh asset folder.
  void LoadScene(const std::string& objectsJson);

  // Runs one frame per step; each step sets the input the frame sees.
  void Run(std::vector<StepInput::Step> steps);
  static StepInput::Step PointerDown(glm::vec2 p);
  static StepInput::Step PointerUp(glm::vec2 p);
  static StepInput::Step PointerMove(glm::vec2 p);
  static StepInput::Step Type(std::string text);
  static StepInput::Step KeyTap(Key key);

  TempDir temp;

 private:
  StepInput* input_ = nullptr;
  void InstallInput();
};

}  // namespace truck::testing
