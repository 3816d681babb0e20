#pragma once
// The mediation SDK's debugger screen: a panel over everything that lists whether an SDK key is set
// (never the key), whether the SDK is initialised, the ad sources in waterfall order and every ad unit
// with its format, state, the source of its ad and its last error; its Close button takes it away.
//
// Panel children, by path from the panel object: Canvas/Panel/Sdk, Canvas/Panel/Sources,
// Canvas/Panel/Units (Texts) and Canvas/Panel/Close (Button, required). Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "platform/object/Ref.h"
#include "platform/sdk/AdCreative.h"

namespace truck {

class Engine;
class GameObject;

struct MediationStatus {
  bool keySet = false;
  bool initialized = false;
  std::vector<std::string> sources;
  struct Unit {
    std::string id;
    AdFormat format = AdFormat::Interstitial;
    std::string state;   // idle, loading, ready, showing
    std::string source;  // the source of its ad; empty without one
    std::string lastError;
  };
  std::vector<Unit> units;
};

class MediationDebugger {
 public:
  // The panel copied from the prefab, kept across scene loads; nullptr with the reason in `error`.
  static std::unique_ptr<MediationDebugger> Open(Engine& engine, const std::string& prefab,
                                                 std::string& error);
  explicit MediationDebugger(GameObject& panel);
  ~MediationDebugger();  // takes the panel away
  MediationDebugger(const MediationDebugger&) = delete;
  MediationDebugger& operator=(const MediationDebugger&) = delete;

  void Show(const MediationStatus& status);
  // Its Close button was clicked (or the panel went with the world).
  bool closed() const { return !panel_; }

 private:
  void Close();

  Ref<GameObject> panel_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // the Close listener checks it
};

}  // namespace truck
