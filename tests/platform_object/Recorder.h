#pragma once
// A component that writes every hook it receives into a shared journal, as "<object>:<Hook>".
#include <string>
#include <vector>

#include "platform/object/GameObject.h"

namespace truck::testing {

inline std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

class Recorder : public Component {
 public:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    Note("Update");
    if (onUpdate) onUpdate(*this);
  }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  std::function<void(Recorder&)> onUpdate;

 private:
  void Note(const char* hook) { Journal().push_back(gameObject().name() + ":" + hook); }
};

}  // namespace truck::testing
