#pragma once
// A handle to another engine object that cannot dangle: it tests false once its target is destroyed.
// This is the only way game code keeps hold of an object across frames.
#include <concepts>
#include <memory>

#include "platform/object/Object.h"

namespace truck {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : handle_(target ? static_cast<const Object*>(target)->handle() : nullptr) {}
  Ref(T& target) : handle_(static_cast<const Object&>(target).handle()) {}
  template <class U>
  requires std::derived_from<U, T> Ref(const Ref<U>& other) : handle_(other.handle_) {}

  T* get() const { return handle_ && handle_->target ? static_cast<T*>(handle_->target) : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }

  // Two refs are equal when they name the same live target, or are both empty/dead.
  template <class U>
  bool operator==(const Ref<U>& other) const {
    return static_cast<const void*>(get()) == static_cast<const void*>(other.get());
  }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const T* p) const { return get() == p; }

  void Reset() { handle_.reset(); }

 private:
  template <class U>
  friend class Ref;
  std::shared_ptr<detail::Handle> handle_;
};

}  // namespace truck
