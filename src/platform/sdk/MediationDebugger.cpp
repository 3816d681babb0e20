/*
 * Shows the state of the ad mediation as text on a panel copied from a prefab. Open makes the copy
 * and checks it before the object exists, Show writes a status into three labels, and Close takes
 * the panel away. They share panel_: once it is empty, Show and Close do nothing.
 */
#include "platform/sdk/MediationDebugger.h"

#include "platform/engine/Engine.h"
#include "platform/object/Instantiate.h"
#include "platform/ui/Widgets.h"

namespace truck {
namespace {

Button* ButtonAt(GameObject& root, std::string_view path) {
  Transform* found = root.transform().Find(path);
  return found ? found->gameObject().GetComponent<Button>() : nullptr;
}

// A missing label is skipped silently; the close button is the one part the prefab has to have.
void SetText(GameObject& root, std::string_view path, const std::string& text) {
  if (Transform* found = root.transform().Find(path))
    if (auto* label = found->gameObject().GetComponent<Text>()) label->text = text;
}

// Tells whether a key is set, without showing the key itself.
std::string SdkText(const MediationStatus& status) {
  return std::string("SDK key: ") + (status.keySet ? "set" : "not set") +
         "\nInitialised: " + (status.initialized ? "yes" : "no");
}

std::string SourcesText(const MediationStatus& status) {
  std::string text = "Ad sources, asked in order:";
  if (status.sources.empty()) return text + " none";
  // Numbers from 1 in the order of the list, so the first source reads "1." on its own line.
  for (std::size_t i = 0; i < status.sources.size(); ++i)
    text += "\n" + std::to_string(i + 1) + ". " + status.sources[i];
  return text;
}

std::string UnitsText(const MediationStatus& status) {
  std::string text = "Ad units:";
  if (status.units.empty()) return text + " none";
  for (const auto& unit : status.units) {
    text += "\n" + unit.id + "  -  " + AdFormatName(unit.format) + "  -  " + unit.state;
    // The source and the last error are added only when filled in, so a unit without them takes a
    // single line.
    if (!unit.source.empty()) text += " (" + unit.source + ")";
    if (!unit.lastError.empty()) text += "\n      last error: " + unit.lastError;
  }
  return text;
}

}  // namespace

std::unique_ptr<MediationDebugger> MediationDebugger::Open(Engine& engine, const std::string& prefab,
                                                           std::string& error) {
  const GameObject* original = engine.resources().Load(prefab);
  if (!original) {
    error = "no debugger prefab '" + prefab + "'";
    return nullptr;
  }
  World& world = engine.world();
  GameObject& panel = *CloneInto(world, *original, world.persistentScene(), nullptr);
  panel.SetActive(true);
  // No MediationDebugger exists yet whose destructor would remove the copy, so a failure here has
  // to destroy it directly.
  if (!ButtonAt(panel, "Canvas/Panel/Close")) {
    world.Destroy(panel);
    error = "the debugger prefab '" + prefab + "' has no Canvas/Panel/Close button";
    return nullptr;
  }
  return std::make_unique<MediationDebugger>(panel);
}

MediationDebugger::MediationDebugger(GameObject& panel) : panel_(panel) {
  if (Button* close = ButtonAt(panel, "Canvas/Panel/Close"))
    close->clicked.Add([this, alive = std::weak_ptr<bool>(alive_)] {
      if (const auto token = alive.lock(); token && *token) Close();
    });
}

// Clears the flag first, then removes a panel that is still open.
MediationDebugger::~MediationDebugger() {
  *alive_ = false;
  Close();
}

void MediationDebugger::Close() {
  GameObject* panel = panel_.get();
  // An empty panel_ means it was closed already, which lets the button, the owner and the
  // destructor all call this.
  if (!panel) return;
  panel->SetActive(false);
  panel->world().Destroy(*panel);
  panel_.Reset();
}

// Writes a snapshot: the texts stay as they are until Show is called with a newer status.
void MediationDebugger::Show(const MediationStatus& status) {
  GameObject* panel = panel_.get();
  if (!panel) return;
  SetText(*panel, "Canvas/Panel/Sdk", SdkText(status));
  SetText(*panel, "Canvas/Panel/Sources", SourcesText(status));
  SetText(*panel, "Canvas/Panel/Units", UnitsText(status));
}

}  // namespace truck
