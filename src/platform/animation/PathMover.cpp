/*
 * Moves an object toward one waypoint at a time, spending a distance budget of speed times dt.
 * Update passes the frame time to Step, which refreshes the waypoint list through Gather and calls
 * Arrive at each point reached to choose the next target. Arrive only counts visits to the last
 * waypoint; Step turns that count into callbacks once the transform is set.
 */
#include "platform/animation/PathMover.h"

#include "platform/animation/NamedEnum.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/time/Clock.h"

namespace truck {

void FieldTraits<PathMode>::Read(PathMode& out, const Json& j, LoadContext& ctx) {
  ReadNamedEnum(out, j, ctx,
                {{"once", PathMode::Once}, {"loop", PathMode::Loop}, {"pingPong", PathMode::PingPong}});
}

void PathMover::StartMoving() {
  started_ = true;
  reachedEnd_ = false;
  next_ = 0;
  direction_ = 1;
  moving_ = true;
}

// Before the first start this is a full start; after a finished "once" run it does nothing, so
// only StartMoving replays the path.
void PathMover::Resume() {
  if (!started_) return StartMoving();
  if (!reachedEnd_) moving_ = true;
}

void PathMover::OnEnable() {
  if (!started_ || reachedEnd_)
    StartMoving();
  else
    Resume();
}

void PathMover::Update() {
  Step(Time::deltaTime());
}

void PathMover::Gather() {
  current_.clear();
  // An assigned path wins even when it has no children: the list is then empty, with no fallback
  // to waypoints or points.
  if (Transform* p = path.get()) {
    for (const Transform* child : p->children()) current_.push_back(child->position());
  } else if (!waypoints.empty()) {
    for (const Ref<Transform>& w : waypoints)
      if (w) current_.push_back(w->position());
  } else {
    current_ = points;
  }
}

// Reached the waypoint at next_: pick the one after it.
void PathMover::Arrive() {
  const int n = static_cast<int>(current_.size());
  const bool atLast = next_ == n - 1 && direction_ > 0;
  if (atLast) ++arrivals_;
  switch (mode) {
    case PathMode::Once:
      if (atLast) {
        moving_ = false;
        reachedEnd_ = true;
      } else {
        ++next_;
      }
      break;
    case PathMode::Loop:
      next_ = (next_ + 1) % n;
      break;
    case PathMode::PingPong:
      // With a single point both neighbours are out of range, so turning round would leave next_
      // at -1.
      if (n == 1) break;
      // With three points, arriving at 2 going forward gives 3, out of range, so direction becomes
      // -1 and the next target is 1.
      if (next_ + direction_ < 0 || next_ + direction_ >= n) direction_ = -direction_;
      next_ += direction_;
      break;
  }
}

void PathMover::Step(float dt) {
  if (!moving_ || !(dt > 0)) return;
  Gather();
  if (current_.empty()) {
    if (!reportedEmpty_) log::Error("PathMover on '{}': no waypoints to move along", gameObject().path());
    reportedEmpty_ = true;
    moving_ = false;
    return;
  }
  const int n = static_cast<int>(current_.size());
  if (next_ >= n) next_ = n - 1;  // the path lost points since the last frame
  Transform& t = transform();
  glm::vec3 pos = t.position();
  glm::vec3 heading{0.0f};
  float remaining = speed * dt;
  // Bounded, so a path whose points coincide cannot spin forever within one frame.
  for (int guard = 0; moving_ && remaining > 0 && guard < 2 * n + 2; ++guard) {
    const glm::vec3 d = current_[next_] - pos;
    const float dist = glm::length(d);
    if (dist > 1e-6f) heading = d / dist;
    // Leftover distance carries into the next leg: with a budget of 1 and the waypoint 0.4 away,
    // 0.6 is still travelled after it.
    if (dist <= remaining) {
      pos = current_[next_];
      remaining -= dist;
      Arrive();
    } else {
      pos += d * (remaining / dist);
      remaining = 0;
    }
  }
  t.SetPosition(pos);
  if (faceDirection && glm::dot(heading, heading) > 0) t.LookAt(pos + heading);
  // Events last, so a handler sees the mover in its new place and may restart or pause it.
  for (; arrivals_ > 0; --arrivals_) {
    if (reachedEndCallback) reachedEndCallback();
    for (const OpBinding& b : onReachedEnd) b.Invoke();
  }
}

TRUCK_COMPONENT(PathMover) {
  type.Field("path", &PathMover::path)
      .Field("waypoints", &PathMover::waypoints)
      .Field("points", &PathMover::points)
      .Field("speed", &PathMover::speed)
      .Field("mode", &PathMover::mode)
      .Field("faceDirection", &PathMover::faceDirection)
      .Field("onReachedEnd", &PathMover::onReachedEnd)
      .Op("StartMoving", &PathMover::StartMoving)
      .Op("Pause", &PathMover::Pause)
      .Op("Resume", &PathMover::Resume);
}

}  // namespace truck
