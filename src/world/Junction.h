#pragma once
// A crossing of the road network: it sits beside a RoadNode on the same object (the node the paths link
// to) and has up to four exits, the nodes of the paths that meet here next to it. A signalled junction steps
// through its phases, each a bit mask over the exits (bit i set: traffic coming in past exit i may go),
// phaseTime seconds each, and writes Go or Stop to every exit node when the phase changes. It cycles while
// the player is within cycleDistance, always with alwaysCycle, and always before the traffic controller knows
// the player. A junction without phases is unsignalled: every exit says Go. The signal goes straight from Go
// to Stop.
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "world/RoadNode.h"

namespace truck {

class Junction : public Component {
 public:
  static constexpr std::size_t kMaxExits = 4;

  std::vector<Ref<RoadNode>> exits;  // up to kMaxExits
  std::vector<int> phases;           // bit masks over exits
  float phaseTime = 12;              // seconds per phase
  bool alwaysCycle = false;
  float cycleDistance = 300;

  void Awake() override;
  void Start() override;
  void Update() override;

  // The node the paths link to, on this object; nullptr (and said so) when content left it out.
  RoadNode* node() const { return node_.get(); }

  int phase() const { return phase_; }
  // Shows phase i (wrapping) from now on, its time starting again.
  void SetPhase(int i);
  // The signal traffic coming in past exit i meets now.
  Signal SignalAt(std::size_t exit) const;
  // The exits traffic coming in past `from` may leave by: never back where it came from, nor an exit of
  // a one-way path heading into the junction.
  std::vector<RoadNode*> ExitsFrom(const RoadNode* from) const;
  // Whether traffic leaving by this exit drives its path forwards.
  bool LeavesForwards(const RoadNode& exit) const { return node_ && exit.previousNode.get() == node_.get(); }

 private:
  void WriteSignals();
  bool Cycles() const;

  Ref<RoadNode> node_;
  int phase_ = 0;
  float phaseElapsed_ = 0;
};

}  // namespace truck
