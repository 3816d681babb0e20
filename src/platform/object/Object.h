#pragma once
// The base of every engine object (GameObject and Component). It owns the shared handle that Ref<T>
// holds, so a Ref can tell that its target is gone without ever touching freed memory.
#include <cstdint>
#include <memory>

namespace truck {

class Object;

namespace detail {
struct Handle {
  Object* target = nullptr;
};
}  // namespace detail

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  std::uint64_t instanceId() const { return id_; }
  const std::shared_ptr<detail::Handle>& handle() const { return handle_; }
  // True from the destroy request until the end of the frame that carries it out.
  bool destroyRequested() const { return destroyRequested_; }

 protected:
  // Called by the world when the object really goes: every Ref to it tests false from here on.
  void Invalidate() { handle_->target = nullptr; }

 private:
  friend class World;
  std::shared_ptr<detail::Handle> handle_;
  std::uint64_t id_;
  bool destroyRequested_ = false;
};

}  // namespace truck
