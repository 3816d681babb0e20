/*
 * Steps a crossing through its signal phases and answers which way traffic may leave it. Update
 * gathers time while the junction cycles, SetPhase picks the phase and WriteSignals copies the
 * result to the exit nodes. Out of range of the player the phase and its elapsed time simply hold.
 */
#include "world/Junction.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/object/Registry.h"
#include "platform/time/Clock.h"
#include "world/TrafficController.h"

namespace truck {

void Junction::Awake() {
  node_ = GetComponent<RoadNode>();
  if (!node_)
    log::Error("Junction '{}' has no RoadNode on its object: no path can lead to it", gameObject().path());
}

void Junction::Start() {
  if (exits.size() > kMaxExits) exits.resize(kMaxExits);
  SetPhase(0);
}

void Junction::Update() {
  if (phases.size() < 2 || !Cycles()) return;
  phaseElapsed_ += Time::deltaTime();
  if (phaseElapsed_ < phaseTime) return;
  // SetPhase zeroes the timer, so the overshoot is saved first and put back: with a phaseTime of
  // 12, reaching 12.5 starts the next phase at 0.5.
  const float over = phaseElapsed_ - phaseTime;
  SetPhase(phase_ + 1);
  phaseElapsed_ = over;
}

bool Junction::Cycles() const {
  if (alwaysCycle || !TrafficController::PlayerKnown()) return true;
  return TrafficController::PlayerDistance(transform().position()) <= cycleDistance;
}

void Junction::SetPhase(int i) {
  const int count = static_cast<int>(phases.size());
  // The added count makes negative numbers wrap too: with 4 phases, -1 gives -1 + 4 = 3, and 4
  // gives 0.
  phase_ = count > 0 ? ((i % count) + count) % count : 0;
  phaseElapsed_ = 0;
  WriteSignals();
}

Signal Junction::SignalAt(std::size_t exit) const {
  if (phases.empty()) return Signal::Go;
  // A mask of 5 has bits 0 and 2 set, so exits 0 and 2 get Go and the others Stop.
  return (phases[static_cast<std::size_t>(phase_)] >> exit) & 1 ? Signal::Go : Signal::Stop;
}

void Junction::WriteSignals() {
  for (std::size_t i = 0; i < exits.size(); ++i)
    if (exits[i]) exits[i]->signal = SignalAt(i);
}

std::vector<RoadNode*> Junction::ExitsFrom(const RoadNode* from) const {
  std::vector<RoadNode*> out;
  for (const Ref<RoadNode>& exit : exits) {
    if (!exit || exit.get() == from) continue;
    if (exit->oneWay() && !LeavesForwards(*exit)) continue;
    out.push_back(exit.get());
  }
  return out;
}

TRUCK_COMPONENT(Junction) {
  type.Field("exits", &Junction::exits)
      .Field("phases", &Junction::phases)
      .Field("phaseTime", &Junction::phaseTime)
      .Field("alwaysCycle", &Junction::alwaysCycle)
      .Field("cycleDistance", &Junction::cycleDistance);
}

}  // namespace truck
