#pragma once
// A behaviour attached to a GameObject. The engine calls the hooks below; game code overrides the ones
// it needs (declare them public, as `void Update() override;`, so the engine can tell at compile time
// which per-frame hooks a class has and skip the rest).
//
// Order: Awake once when the object is first active (all Awakes of objects created together before any
// OnEnable), OnEnable whenever it becomes active and enabled, Start once before its first Update or
// FixedUpdate, then FixedUpdate / Update / LateUpdate each frame, OnDisable when it stops being active
// and enabled, OnDestroy when it goes (only if it ever woke).
#include <functional>
#include <string>
#include <type_traits>

#include "platform/object/Object.h"
#include "platform/object/Ref.h"
#include "platform/time/Sequence.h"

namespace truck {

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;

  // Timed sequences and scheduled calls owned by this component: suspended while its object is
  // inactive, ended when the component goes.
  SequenceHandle StartSequence(Sequence sequence);
  void StopAllSequences();
  ScheduledCall Schedule(double delay, std::function<void()> call);
  ScheduledCall ScheduleRepeating(double first, double every, std::function<void()> call);
  void CancelScheduled();

  // Engine hooks; called by the engine only.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnAnimatorIK(int /*layer*/) {}

  // Which per-frame hooks the concrete class has, fixed when it is created.
  struct Hooks {
    bool update = false, lateUpdate = false, fixedUpdate = false;
  };
  template <class T>
  static constexpr Hooks HooksOf() {
    return {!std::is_same_v<decltype(&T::Update), void (Component::*)()>,
            !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>,
            !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>};
  }

  bool awake() const { return awake_; }
  bool started() const { return started_; }

 private:
  friend class World;
  friend class GameObject;
  friend class SequenceScheduler;
  GameObject* gameObject_ = nullptr;
  Hooks hooks_;
  bool enabled_ = true;
  bool awake_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool registered_ = false;     // in the world's hook lists
  bool pendingStart_ = false;
  int sequenceCount_ = 0;
  int scheduledCount_ = 0;
};

}  // namespace truck
