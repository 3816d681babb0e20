/*
 * Drives an engine with scripted input, one step a frame, and builds the canvases and scenes that
 * the steps act on. Run queues closures in a StepInput that the engine owns, and each poll takes
 * the front one and applies it to Input. The fixture keeps only a raw pointer to that source.
 * LoadScene therefore installs a new one after Restart, and steps still queued in the old one do
 * not carry over.
 */
#include "platform_ui/UiFixture.h"

#include "platform/object/Registry.h"

namespace truck::testing {

std::vector<std::string>& BindingTarget::Journal() {
  // Shared by the whole process, so the UiTest constructor clears it to keep one test's entries
  // out of the next.
  static std::vector<std::string> journal;
  return journal;
}

TRUCK_COMPONENT(BindingTarget) {
  type.Op("Hit", &BindingTarget::Hit)
      .Op("HitInt", &BindingTarget::HitInt)
      .Op("HitString", &BindingTarget::HitString);
}

void StepInput::Poll(Input& input, double, std::uint64_t) {
  // Key taps last one frame: let go of every key held by an earlier step.
  for (int k = 1; k < static_cast<int>(Key::Count); ++k) input.SetKey(static_cast<Key>(k), false);
  // With no step left the keys are still let go, but a pointer button set by PointerDown stays
  // down until a PointerUp step.
  if (pending.empty()) return;
  // Moved out before the erase, which would destroy the closure about to be called.
  Step step = std::move(pending.front());
  pending.erase(pending.begin());
  step(input);
}

UiTest::UiTest() {
  BindingTarget::Journal().clear();
  InstallInput();
}

void UiTest::InstallInput() {
  auto source = std::make_unique<StepInput>();
  input_ = source.get();
  engine().SetInputSource(std::move(source));
}

GameObject& UiTest::MakeCanvas(const std::string& name, int sortOrder) {
  GameObject& o = Make(name);
  o.AddComponent<Canvas>().sortOrder = sortOrder;
  return o;
}

GameObject& UiTest::MakeAt(GameObject& parent, const std::string& name, const Rect& rect) {
  GameObject& o = world().CreateGameObject(name, nullptr, &parent.transform());
  UiRect& r = o.AddComponent<UiRect>();
  // Pinned to the parent's top-left corner, so the numbers read as screen pixels on 1280x720.
  r.anchorMin = r.anchorMax = {0, 1};
  r.pivot = {0, 1};
  // Rect counts y downward and the anchored position upward: y 20 becomes -20.
  r.anchoredPosition = {rect.x, -rect.y};
  r.sizeDelta = {rect.width, rect.height};
  return o;
}

void UiTest::LoadScene(const std::string& objectsJson) {
  temp.Write("scenes/UiScene.json", "{\"objects\": " + objectsJson + "}");
  Restart(temp.path());
  InstallInput();
  ASSERT_TRUE(engine().scenes().LoadSceneNow("UiScene"));
}

void UiTest::Run(std::vector<StepInput::Step> steps) {
  const std::size_t n = steps.size();
  for (auto& s : steps) input_->pending.push_back(std::move(s));
  // One frame per new step; steps left from before would run first and push the last new ones out
  // of this call.
  Frames(static_cast<int>(n));
}

StepInput::Step UiTest::PointerDown(glm::vec2 p) {
  return [p](Input& in) {
    in.SetPointerPosition(p);
    in.SetPointerButton(0, true);
  };
}
StepInput::Step UiTest::PointerUp(glm::vec2 p) {
  return [p](Input& in) {
    in.SetPointerPosition(p);
    in.SetPointerButton(0, false);
  };
}
StepInput::Step UiTest::PointerMove(glm::vec2 p) {
  return [p](Input& in) { in.SetPointerPosition(p); };
}
StepInput::Step UiTest::Type(std::string text) {
  return [text](Input& in) { in.AddText(text); };
}
StepInput::Step UiTest::KeyTap(Key key) {
  return [key](Input& in) { in.SetKey(key, true); };
}

}  // namespace truck::testing
