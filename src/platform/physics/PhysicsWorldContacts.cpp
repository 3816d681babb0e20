// Contact delivery: the touching pairs read from Bullet's manifolds after each step, and the trigger and
// collision events made from them, delivered in the pairs' creation order.
#include <algorithm>

#include "platform/object/GameObject.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/ColliderOf.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/TouchingPair.h"

namespace truck {

using bt::ColliderOf;
using bt::ToGlm;

namespace {

// Contact points further apart than this are speculative, not touching.
constexpr float kContactSlop = 0.005f;

void DeliverToObject(GameObject& o, int kind, bool trigger, Collider& other, const Collision* collision) {
  if (!o.activeInHierarchy()) return;
  // By index: a hook may add components.
  for (std::size_t i = 0; i < o.components().size(); ++i) {
    Component* c = o.components()[i].get();
    if (!c->enabled() || c->destroyRequested()) continue;
    if (trigger) {
      if (kind == 0)
        c->OnTriggerEnter(other);
      else if (kind == 1)
        c->OnTriggerStay(other);
      else
        c->OnTriggerExit(other);
    } else if (kind == 0) {
      c->OnCollisionEnter(*collision);
    } else if (kind == 2) {
      c->OnCollisionExit(*collision);
    }
    if (!o.activeInHierarchy()) return;
  }
}

// A new contact reports the velocities the bodies met with, not what the solver left of them.
glm::vec3 PointVelocity(const Collider& c, const glm::vec3& p, bool beforeStep) {
  const Rigidbody* rb = c.attachedRigidbody();
  if (!rb) return glm::vec3(0.0f);
  if (!beforeStep) return rb->GetPointVelocity(p);
  return rb->StepPointVelocity(p);
}

}  // namespace

void PhysicsWorld::CollectPairs() {
  current_.clear();
  const int manifolds = dispatcher_->getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    const btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(m);
    const int points = manifold->getNumContacts();
    if (points == 0) continue;
    const btCollisionObject* o0 = manifold->getBody0();
    const btCollisionObject* o1 = manifold->getBody1();
    const bool trigger = !o0->hasContactResponse() || !o1->hasContactResponse();
    const float limit = trigger ? 0.0f : kContactSlop;
    const std::size_t start = current_.size();
    for (int p = 0; p < points; ++p) {
      const btManifoldPoint& pt = manifold->getContactPoint(p);
      if (pt.getDistance() > limit) continue;
      Collider* c0 = ColliderOf(o0, pt.m_index0);
      Collider* c1 = ColliderOf(o1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      const bool swap = c1->instanceId() < c0->instanceId();
      Collider* a = swap ? c1 : c0;
      Collider* b = swap ? c0 : c1;
      // normalWorldOnB points from body1 towards body0.
      const glm::vec3 n = ToGlm(pt.m_normalWorldOnB);
      ContactPoint cp{(ToGlm(pt.getPositionWorldOnA()) + ToGlm(pt.getPositionWorldOnB())) * 0.5f,
                      swap ? -n : n, pt.getDistance()};
      auto it = std::find_if(current_.begin() + static_cast<std::ptrdiff_t>(start), current_.end(),
                             [&](const Pair& q) { return q.a == a && q.b == b; });
      if (it == current_.end()) {
        Pair q;
        q.a = a;
        q.b = b;
        q.ida = a->instanceId();
        q.idb = b->instanceId();
        q.trigger = trigger || a->isTrigger() || b->isTrigger();
        current_.push_back(std::move(q));
        it = current_.end() - 1;
      }
      if (it->count < 4) it->points[static_cast<std::size_t>(it->count++)] = cp;
    }
  }
  std::sort(current_.begin(), current_.end());
  // A pair may come from two manifolds (a body against a compound); keep one.
  current_.erase(std::unique(current_.begin(), current_.end(),
                             [](const Pair& x, const Pair& y) { return x.SameKey(y); }),
                 current_.end());

  events_.clear();
  std::size_t i = 0, k = 0;
  auto emit = [&](const Pair& p, int kind) {
    if (!p.trigger && kind == 1) return;  // contacts have no stay hook
    events_.push_back(p);
    Pair& e = events_.back();
    e.kind = kind;
    e.refA = Ref<Collider>(e.a);
    e.refB = Ref<Collider>(e.b);
  };
  while (i < pairs_.size() || k < current_.size()) {
    if (k == current_.size() || (i < pairs_.size() && pairs_[i] < current_[k])) {
      emit(pairs_[i++], 2);
    } else if (i == pairs_.size() || current_[k] < pairs_[i]) {
      emit(current_[k++], 0);
    } else {
      emit(current_[k], 1);
      ++i;
      ++k;
    }
  }
  pairs_.swap(current_);
}

void PhysicsWorld::Deliver(Pair& e, bool toA, bool toB) {
  Collider* a = e.refA.get();
  Collider* b = e.refB.get();
  if (!a || !b) return;
  auto sides = [](Collider& c, auto&& fn) {
    fn(c.gameObject());
    if (Rigidbody* rb = c.attachedRigidbody(); rb && &rb->gameObject() != &c.gameObject())
      fn(rb->gameObject());
  };
  if (e.trigger) {
    if (toA) sides(*a, [&](GameObject& o) { DeliverToObject(o, e.kind, true, *b, nullptr); });
    if (toB && e.refA && e.refB)
      sides(*b, [&](GameObject& o) { DeliverToObject(o, e.kind, true, *a, nullptr); });
    return;
  }
  const glm::vec3 at = e.count > 0 ? e.points[0].point : b->transform().position();
  Collision forA;
  forA.collider = b;
  forA.rigidbody = b->attachedRigidbody();
  const bool impact = e.kind == 0;
  forA.relativeVelocity = PointVelocity(*b, at, impact) - PointVelocity(*a, at, impact);
  forA.contactCount = e.kind == 2 ? 0 : e.count;
  for (int i = 0; i < forA.contactCount; ++i)
    forA.contacts[static_cast<std::size_t>(i)] = e.points[static_cast<std::size_t>(i)];
  if (toA) sides(*a, [&](GameObject& o) { DeliverToObject(o, e.kind, false, *b, &forA); });
  if (!toB || !e.refA || !e.refB) return;
  Collision forB = forA;
  forB.collider = a;
  forB.rigidbody = a->attachedRigidbody();
  forB.relativeVelocity = -forA.relativeVelocity;
  for (int i = 0; i < forB.contactCount; ++i) forB.contacts[static_cast<std::size_t>(i)].normal *= -1.0f;
  sides(*b, [&](GameObject& o) { DeliverToObject(o, e.kind, false, *a, &forB); });
}

void PhysicsWorld::DeliverEvents() {
  if (events_.empty()) return;
  // Hooks may end pairs (and so deliver exits) or start another step's worth of work; work on a copy.
  std::vector<Pair> events;
  events.swap(events_);
  for (Pair& e : events) {
    Collider* a = e.refA.get();
    Collider* b = e.refB.get();
    // A collider that left the world during delivery has had its exits already.
    if (!a || !b || !a->inWorld() || !b->inWorld()) continue;
    if (e.kind != 2 && !std::binary_search(pairs_.begin(), pairs_.end(), e)) continue;
    Deliver(e, true, true);
  }
  events.clear();
  if (events_.empty()) events_.swap(events);  // keep the capacity
}

void PhysicsWorld::EndPairsOf(const Collider& c) {
  std::vector<Pair> ended;
  for (const Pair& p : pairs_)
    if (p.a == &c || p.b == &c) ended.push_back(p);
  if (ended.empty()) return;
  std::erase_if(pairs_, [&](const Pair& p) { return p.a == &c || p.b == &c; });
  for (Pair& e : ended) {
    e.kind = 2;
    e.count = 0;
    e.refA = Ref<Collider>(e.a);
    e.refB = Ref<Collider>(e.b);
    // Only the side staying in the world hears it.
    Deliver(e, e.a != &c, e.b != &c);
  }
}

}  // namespace truck
