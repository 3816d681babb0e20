#pragma once
// A subsystem that takes part in the frame (physics, rendering, audio). Systems are added to the engine
// and called in the frame loop's order; within each step, in the order they were added.
namespace truck {

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void BeginFrame() {}              // after input is polled
  virtual void FixedStep(double /*dt*/) {}  // after FixedUpdate: step the simulation, deliver events
  virtual void AfterUpdate() {}             // after Update, sequences and scheduled calls
  virtual void LateUpdate() {}              // after the components' LateUpdate
  virtual void Render() {}                  // windowed: draw the frame
  virtual void EndFrame() {}                // after destruction and scene activation
};

}  // namespace truck
