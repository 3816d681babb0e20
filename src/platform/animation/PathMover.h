#pragma once
// Moves its object along waypoints at a steady speed in game time (time scale 0 holds it): through the
// children of `path` in order, else the `waypoints` transforms, else the world `points`. Waypoint
// transforms are read every frame, so a path may itself move.
//
// StartMoving() heads from wherever the object is to the first waypoint, then on along the path. At the
// last waypoint a "once" mover stops (reachedEnd()), a "loop" mover carries on to the first one again and a
// "pingPong" mover turns back. Each arrival at the last waypoint calls reachedEndCallback, then the
// onReachedEnd bindings. Pause() holds it where it is until Resume(). Enabling the component sets it
// moving: from the start the first time or after it finished, otherwise on from where it was.
#include <functional>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/FieldTraits.h"

namespace truck {

enum class PathMode { Once, Loop, PingPong };
template <>
struct FieldTraits<PathMode> {
  static void Read(PathMode& out, const Json& j, LoadContext& ctx);
  static void Copy(const PathMode& from, PathMode& to, const CloneMap&) { to = from; }
};

class PathMover : public Component {
 public:
  Ref<Transform> path;
  std::vector<Ref<Transform>> waypoints;
  std::vector<glm::vec3> points;
  float speed = 1;  // units per second
  PathMode mode = PathMode::Once;
  bool faceDirection = false;  // turn forward (+Z) along the direction of travel
  std::vector<OpBinding> onReachedEnd;
  std::function<void()> reachedEndCallback;

  void StartMoving();
  void Pause() { moving_ = false; }
  void Resume();
  bool isMoving() const { return moving_; }
  bool reachedEnd() const { return reachedEnd_; }
  // The index of the waypoint it is heading for.
  int targetIndex() const { return next_; }

  void OnEnable() override;
  void Update() override;

  // Moves by dt seconds of travel (what Update does with the frame's time).
  void Step(float dt);

 private:
  void Gather();
  void Arrive();

  std::vector<glm::vec3> current_;
  int next_ = 0;
  int direction_ = 1;
  bool moving_ = false;
  bool started_ = false;
  bool reachedEnd_ = false;
  bool reportedEmpty_ = false;
  int arrivals_ = 0;
};

}  // namespace truck
