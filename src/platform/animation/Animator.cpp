/*
 * Turns an AnimatorController and a set of named parameters into transform poses, with hand IK
 * laid on top. Binding resolves the track paths once and copies the parameters' authored values;
 * after that Step does the work: take at most one transition, advance time, write the pose, run
 * IK. Parameters of every kind live as floats in one list indexed like the controller's, and
 * conditions read that list directly. State, track and parameter indices are used without checks,
 * so the controller must have come through Prepare without errors.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/NamedEnum.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/time/Clock.h"

namespace truck {

void FieldTraits<AnimatorUpdateMode>::Read(AnimatorUpdateMode& out, const Json& j, LoadContext& ctx) {
  ReadNamedEnum(out, j, ctx,
                {{"normal", AnimatorUpdateMode::Normal}, {"unscaled", AnimatorUpdateMode::UnscaledTime}});
}

namespace {

// The key pair around t and the fraction between them.
template <class F>
void Sample(const std::vector<AnimKey>& keys, float t, F&& use) {
  // Needs at least one key, in ascending time. Outside the keyed range the nearest end key is
  // held, so a track with a single key is constant.
  if (t <= keys.front().time) return use(keys.front(), keys.front(), 0.0f);
  if (t >= keys.back().time) return use(keys.back(), keys.back(), 0.0f);
  // The first key later than t. The two returns above guarantee that it exists and has a key
  // before it. With keys at 0, 1 and 3 and t = 2, a is the key at 1, b the key at 3 and the
  // fraction 0.5. When two keys share a time, the later one is used from that time on, which gives
  // a jump.
  const auto next =
      std::upper_bound(keys.begin(), keys.end(), t, [](float v, const AnimKey& k) { return v < k.time; });
  const AnimKey& b = *next;
  const AnimKey& a = *(next - 1);
  const float span = b.time - a.time;
  use(a, b, span > 0 ? (t - a.time) / span : 1.0f);
}

// Expects a unit vector. The x axis is used only while v is not close to it, as the cross product
// of nearly parallel vectors is too short to normalize; at the 0.9 limit its length is still about
// 0.44.
glm::vec3 AnyPerpendicular(const glm::vec3& v) {
  const glm::vec3 axis = std::abs(v.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
  return glm::normalize(glm::cross(v, axis));
}

}  // namespace

// ---- parameters ----

void Animator::ReportOnce(const std::string& message) const {
  // The whole text is the key, so the same mistake made every frame is logged once per animator,
  // while a different name or calling method is logged on its own.
  if (std::find(reported_.begin(), reported_.end(), message) != reported_.end()) return;
  reported_.push_back(message);
  log::Error("Animator on '{}': {}", gameObject().path(), message);
}

// Shared by the setters and getters: gives the index into params_, or -1 after reporting an
// unknown name or a wrong kind. The kind must match exactly, so SetFloat on an int parameter is
// refused.
int Animator::Param(const std::string& name, AnimParameterType type, const char* verb) const {
  const AnimatorController* c = controller.controller.get();
  const int i = c ? c->FindParameter(name) : -1;
  // The size test covers calls made before binding: the controller may already know the name while
  // params_ is still empty.
  if (i < 0 || static_cast<std::size_t>(i) >= params_.size()) {
    ReportOnce(std::string(verb) + ": no parameter '" + name + "'");
    return -1;
  }
  if (c->parameters[i].type != type) {
    ReportOnce(std::string(verb) + ": parameter '" + name + "' is a " + KindName(c->parameters[i].type) +
               ", not a " + KindName(type));
    return -1;
  }
  return i;
}

void Animator::SetBool(const std::string& name, bool value) {
  if (const int i = Param(name, AnimParameterType::Bool, "SetBool"); i >= 0) params_[i] = value ? 1.0f : 0.0f;
}
// A float holds whole numbers exactly only up to 16777216 in size; larger values may be rounded.
void Animator::SetInteger(const std::string& name, int value) {
  if (const int i = Param(name, AnimParameterType::Int, "SetInteger"); i >= 0)
    params_[i] = static_cast<float>(value);
}
void Animator::SetFloat(const std::string& name, float value) {
  if (const int i = Param(name, AnimParameterType::Float, "SetFloat"); i >= 0) params_[i] = value;
}
// Stays set over any number of frames until a transition that tests it is taken or ResetTrigger is
// called.
void Animator::SetTrigger(const std::string& name) {
  if (const int i = Param(name, AnimParameterType::Trigger, "SetTrigger"); i >= 0) params_[i] = 1.0f;
}
void Animator::ResetTrigger(const std::string& name) {
  if (const int i = Param(name, AnimParameterType::Trigger, "ResetTrigger"); i >= 0) params_[i] = 0.0f;
}
bool Animator::GetBool(const std::string& name) const {
  const int i = Param(name, AnimParameterType::Bool, "GetBool");
  return i >= 0 && params_[i] != 0;
}
int Animator::GetInteger(const std::string& name) const {
  const int i = Param(name, AnimParameterType::Int, "GetInteger");
  return i >= 0 ? static_cast<int>(params_[i]) : 0;
}
float Animator::GetFloat(const std::string& name) const {
  const int i = Param(name, AnimParameterType::Float, "GetFloat");
  return i >= 0 ? params_[i] : 0.0f;
}

// ---- states ----

void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
  // A controller handed over in code has no content file, so the old path is dropped. Binding
  // again also puts every parameter back to its authored value.
  controller.controller = std::move(c);
  controller.file.clear();
  bound_ = false;
  state_ = -1;
  // Before Awake the transforms are not looked up yet; Awake binds later. A null controller leaves
  // bound_ false, so no state is entered.
  if (awake()) Bind();
  if (bound_ && isActiveAndEnabled()) Enter(controller.controller->defaultIndex, 0);
}

// Paths are resolved here and not per frame, so a child added later under a tracked path is not
// picked up until the next Bind.
void Animator::Bind() {
  const AnimatorController* c = controller.controller.get();
  bindings_.clear();
  params_.clear();
  bound_ = c != nullptr;
  if (!c) return;
  for (const AnimParameter& p : c->parameters) params_.push_back(p.value.value);
  bindings_.resize(c->states.size());
  for (std::size_t s = 0; s < c->states.size(); ++s)
    for (const AnimTrack& track : c->states[s].tracks) {
      // An empty path means the animator's own transform.
      Transform* t = track.path.empty() ? &transform() : transform().Find(track.path);
      if (!t) ReportOnce("state '" + c->states[s].name + "': no child at track path '" + track.path + "'");
      // A missing child still gets an entry: bindings_[s][i] must stay in step with tracks[i], and
      // WritePose skips the empty ones.
      bindings_[s].emplace_back(t);
    }
}

void Animator::Awake() {
  Bind();
}

void Animator::OnEnable() {
  if (bound_) Enter(controller.controller->defaultIndex, 0);
}

// Playing the current state restarts it. The pose changes at the next Step, and enabling the
// component afterwards goes back to the default state.
void Animator::Play(const std::string& stateName) {
  const AnimatorController* c = controller.controller.get();
  const int s = c && bound_ ? c->FindState(stateName) : -1;
  if (s < 0) return ReportOnce("Play: no state '" + stateName + "'");
  Enter(s, 0);
}

const std::string& Animator::currentStateName() const {
  // The result is a reference, so the empty name needs an object that outlives the call.
  static const std::string none;
  return state_ >= 0 ? controller.controller->states[state_].name : none;
}

float Animator::normalizedTime() const {
  if (state_ < 0) return 0;
  const AnimState& s = controller.controller->states[state_];
  // time_ itself runs on past the end. With a duration of 2 and time_ at 3 this gives 1.5 for a
  // looping state and 1 for one that stops.
  const float n = time_ / s.duration;
  return s.loop ? n : std::min(n, 1.0f);
}

// Every change of state goes through here. Any crossfade under way is dropped, but the new one
// samples the transforms as they stand, so interrupting a blend causes no jump.
void Animator::Enter(int state, float blend) {
  blendFrom_.clear();
  blendDuration_ = 0;
  blendTime_ = 0;
  if (blend > 0 && state_ >= 0) {
    // Crossfade from the pose as it is now, for everything the new state moves.
    for (const Ref<Transform>& r : bindings_[state]) {
      Transform* t = r.get();
      // Several tracks may move one transform, say its position and its rotation; one sample holds
      // all three properties, so one per transform is enough.
      if (!t || std::any_of(blendFrom_.begin(), blendFrom_.end(),
                            [&](const PoseSample& p) { return p.target == t; }))
        continue;
      blendFrom_.push_back({r, t->localPosition(), t->localScale(), t->localRotation()});
    }
    blendDuration_ = blend;
  }
  state_ = state;
  time_ = 0;
}

// All conditions must hold; a transition with none depends on its exit time alone. Needs a current
// state.
bool Animator::ConditionsHold(const AnimTransition& t) const {
  // time_ is not wrapped for looping states, so once the first cycle is over the exit time stays
  // reached.
  if (t.exitTime && time_ < controller.controller->states[state_].duration) return false;
  for (const AnimCondition& c : t.conditions) {
    const float v = params_[c.parameterIndex];
    bool ok = false;
    switch (c.mode) {
      case ConditionMode::True:
      case ConditionMode::Trigger:
        ok = v != 0;
        break;
      case ConditionMode::False:
        ok = v == 0;
        break;
      case ConditionMode::Greater:
        ok = v > c.threshold;
        break;
      case ConditionMode::Less:
        ok = v < c.threshold;
        break;
      case ConditionMode::Equals:
        // An exact float comparison: it suits int parameters, while a computed float may miss the
        // threshold narrowly.
        ok = v == c.threshold;
        break;
      case ConditionMode::NotEquals:
        ok = v != c.threshold;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

void Animator::TakeTransitions() {
  const AnimatorController& c = *controller.controller;
  const AnimTransition* taken = nullptr;
  for (const AnimTransition& t : c.transitions)
    if (t.fromIndex < 0 && t.toIndex != state_ && ConditionsHold(t)) {
      taken = &t;
      break;
    }
  if (!taken)
    for (const AnimTransition& t : c.transitions)
      if (t.fromIndex == state_ && ConditionsHold(t)) {
        taken = &t;
        break;
      }
  if (!taken) return;
  // Only the taken transition uses up its triggers; one tested by a transition that was passed
  // over stays set for later frames.
  for (const AnimCondition& cond : taken->conditions)
    if (cond.mode == ConditionMode::Trigger) params_[cond.parameterIndex] = 0;
  Enter(taken->toIndex, taken->blend);
}

void Animator::WritePose() {
  const AnimState& s = controller.controller->states[state_];
  // At time 5 with a duration of 2 a looping state shows time 1, and one that stops shows its end
  // at 2.
  const float t = s.loop ? std::fmod(time_, s.duration) : std::min(time_, s.duration);
  // Weight of the new state: 0.2 s into a blend of 0.5 s it is 0.4. Without a blend it is 1 and
  // the track values are written as they are.
  const float w = blendDuration_ > 0 ? std::min(blendTime_ / blendDuration_, 1.0f) : 1.0f;
  for (std::size_t i = 0; i < s.tracks.size(); ++i) {
    Transform* target = bindings_[state_][i].get();
    if (!target) continue;
    const AnimTrack& track = s.tracks[i];
    const PoseSample* from = nullptr;
    if (w < 1)
      for (const PoseSample& p : blendFrom_)
        if (p.target == target) from = &p;
    Sample(track.keys, t, [&](const AnimKey& a, const AnimKey& b, float f) {
      switch (track.property) {
        case TrackProperty::Position: {
          const glm::vec3 v = glm::mix(a.value, b.value, f);
          target->SetLocalPosition(from ? glm::mix(from->position, v, w) : v);
          break;
        }
        case TrackProperty::Scale: {
          const glm::vec3 v = glm::mix(a.value, b.value, f);
          target->SetLocalScale(from ? glm::mix(from->scale, v, w) : v);
          break;
        }
        case TrackProperty::Rotation: {
          // Rotations follow the shorter arc between quaternions that Prepare made from the Euler
          // keys; the angles themselves are not interpolated.
          const glm::quat q = glm::slerp(a.rotation, b.rotation, f);
          target->SetLocalRotation(from ? glm::slerp(from->rotation, q, w) : q);
          break;
        }
      }
    });
  }
  // Ended only after the full pose is written, so isInTransition() turns false in the same step.
  if (blendDuration_ > 0 && w >= 1) {
    blendDuration_ = 0;
    blendFrom_.clear();
  }
}

void Animator::Step(float dt) {
  // Also turns away NaN. With no time passing, transitions and IK rest too, and triggers set
  // meanwhile wait.
  if (!(dt > 0)) return;
  if (bound_ && state_ >= 0) {
    // Transitions first, on the time reached last frame, so a state entered now plays this frame's time.
    TakeTransitions();
    time_ += dt * controller.controller->states[state_].speed;
    // The blend runs on plain dt, so it finishes even when the new state's speed is 0.
    if (blendDuration_ > 0) blendTime_ += dt;
    WritePose();
  }
  // Without a controller the pose is whatever the object holds, and IK still applies to it.
  if (ikPass) RunIK();
}

void Animator::Update() {
  Step(updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

// ---- inverse kinematics ----

void Animator::RunIK() {
  // Only the weights are cleared; a goal's position and rotation keep their last values.
  for (IKGoal& g : goals_) g.positionWeight = g.rotationWeight = 0;
  // Index loop: a callback may add components, which moves the list.
  const auto& components = gameObject().components();
  for (std::size_t i = 0; i < components.size(); ++i) {
    Component* c = components[i].get();
    if (c != this && !c->destroyRequested() && c->enabled()) c->OnAnimatorIK(0);
  }
  SolveHand(leftHandChain, goals_[0], chains_[0], "left");
  SolveHand(rightHandChain, goals_[1], chains_[1], "right");
}

void Animator::SolveHand(const std::vector<Ref<Transform>>& chain, const IKGoal& goal, ChainMemory& memory,
                         const char* side) {
  // An empty chain means the hand is not used and is no error. An incomplete one is reported only
  // once a goal asks for it.
  if (chain.empty()) return;
  if (chain.size() != 3 || !chain[0] || !chain[1] || !chain[2]) {
    if (goal.positionWeight > 0 || goal.rotationWeight > 0)
      ReportOnce(std::string(side) + " hand chain needs three live transforms (upper arm, forearm, hand)");
    return;
  }
  std::array<Transform*, 3> bones{chain[0].get(), chain[1].get(), chain[2].get()};
  // Start from the animated pose: undo last frame's IK on bones nothing else has moved since.
  for (int i = 0; i < 3; ++i) {
    const glm::quat now = bones[i]->localRotation();
    // Without this, IK would build on its own result: at weight 0.5, a hand no track moves would
    // cover half the way, then three quarters, and so on. A rotation that differs from the one
    // written came from the animation or other code and becomes the new base.
    if (memory.valid && now == memory.written[i])
      bones[i]->SetLocalRotation(memory.base[i]);
    else
      memory.base[i] = now;
  }
  if (goal.positionWeight > 0) {
    // Read after all three bones are back at their base, since the hand's world position depends
    // on them.
    const glm::vec3 hand = bones[2]->position();
    SolveTwoBoneIK(*bones[0], *bones[1], *bones[2], glm::mix(hand, goal.position, goal.positionWeight));
  }
  // Comes after the arm is solved, because turning the arm also turns the hand.
  if (goal.rotationWeight > 0)
    bones[2]->SetRotation(glm::slerp(bones[2]->rotation(), goal.rotation, goal.rotationWeight));
  // Read back from the bones, so the exact comparison in the next pass sees the values they really
  // hold.
  for (int i = 0; i < 3; ++i) memory.written[i] = bones[i]->localRotation();
  memory.valid = true;
}

// Relies on end hanging below middle and middle below root, so that turning one carries the rest
// along.
void SolveTwoBoneIK(Transform& root, Transform& middle, Transform& end, const glm::vec3& target) {
  constexpr float kEps = 1e-6f;
  const glm::vec3 a = root.position(), b = middle.position(), c = end.position();
  const float lab = glm::length(b - a), lcb = glm::length(c - b);
  if (lab < kEps || lcb < kEps) return;
  // The distances the chain can span. Lengths 3 and 2 reach from 1 to 5, so a target 7 away is
  // treated as just under 5.
  const float lat = std::clamp(glm::length(target - a), std::abs(lab - lcb) + kEps, lab + lcb - kEps);

  // Bend the middle joint until the root-to-end distance is the root-to-target distance.
  const glm::vec3 u = glm::normalize(a - b), v = glm::normalize(c - b);
  const float current = std::acos(std::clamp(glm::dot(u, v), -1.0f, 1.0f));
  // Law of cosines for the angle at the middle joint: lengths 3 and 4 with a distance of 5 give (9
  // + 16 - 25) / 24 = 0, a right angle.
  const float wanted =
      std::acos(std::clamp((lab * lab + lcb * lcb - lat * lat) / (2 * lab * lcb), -1.0f, 1.0f));
  // Turning about the normal of the present bend keeps the joint in its plane. A straight chain
  // has no such normal, so the target's direction supplies one, and if that lies on the same line
  // too, any perpendicular does.
  glm::vec3 axis = glm::cross(u, v);
  if (glm::dot(axis, axis) < kEps) axis = glm::cross(u, target - a);
  axis = glm::dot(axis, axis) < kEps ? AnyPerpendicular(u) : glm::normalize(axis);
  middle.SetRotation(glm::angleAxis(wanted - current, axis) * middle.rotation());

  // Swing the root so the end points at the target.
  const glm::vec3 toTarget = target - a;
  if (glm::dot(toTarget, toTarget) < kEps * kEps) return;
  // The end's position is read again because the bend above has moved it.
  const glm::vec3 from = glm::normalize(end.position() - a), to = glm::normalize(toTarget);
  const float d = std::clamp(glm::dot(from, to), -1.0f, 1.0f);
  if (d > 1 - 1e-7f) return;
  glm::vec3 swingAxis = glm::cross(from, to);
  // Opposite directions have no cross product to turn about; any perpendicular serves for the half
  // turn.
  swingAxis =
      glm::dot(swingAxis, swingAxis) < kEps * kEps ? AnyPerpendicular(from) : glm::normalize(swingAxis);
  root.SetRotation(glm::angleAxis(std::acos(d), swingAxis) * root.rotation());
}

TRUCK_COMPONENT(Animator) {
  type.Field("controller", &Animator::controller)
      .Field("updateMode", &Animator::updateMode)
      .Field("ikPass", &Animator::ikPass)
      .Field("leftHandChain", &Animator::leftHandChain)
      .Field("rightHandChain", &Animator::rightHandChain)
      .Op("Play", &Animator::Play)
      .Op("SetTrigger", &Animator::SetTrigger)
      .Op("ResetTrigger", &Animator::ResetTrigger)
      .Op("SetBoolTrue", &Animator::SetBoolTrue)
      .Op("SetBoolFalse", &Animator::SetBoolFalse);
}

}  // namespace truck
