#pragma once
// Two colliders found touching after a step, and the event made from them. PhysicsWorld keeps the sorted
// list of touching pairs between steps; events are the differences between one step's list and the next.
#include <array>
#include <cstdint>

#include "platform/object/Ref.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"

namespace truck {

struct PhysicsWorld::Pair {
  Collider* a = nullptr;  // the one created first
  Collider* b = nullptr;
  std::uint64_t ida = 0, idb = 0;
  bool trigger = false;
  int kind = 0;  // events: 0 enter, 1 stay, 2 exit
  int count = 0;
  std::array<ContactPoint, 4> points{};  // as seen from a
  Ref<Collider> refA, refB;              // events only: a hook may unload what they point to

  bool operator<(const Pair& o) const {
    if (ida != o.ida) return ida < o.ida;
    if (idb != o.idb) return idb < o.idb;
    return trigger < o.trigger;
  }
  bool SameKey(const Pair& o) const { return ida == o.ida && idb == o.idb && trigger == o.trigger; }
};

}  // namespace truck
