#pragma once
// The single-instance component base. Instance() returns the registered instance, searching the loaded
// scenes when there is none (never set, or its object destroyed). The creation hook registers the first
// instance and removes later duplicates (the component only); with dontDestroyOnLoad the object is moved
// to the top level and kept across scene loads. The destruction hook of any instance clears the
// registration, so the next Instance() finds the survivor by search. Derived classes that override
// Awake or OnDestroy call the base first.
#include "platform/object/Instantiate.h"

namespace truck {

template <class T>
class Singleton : public Component {
 public:
  bool dontDestroyOnLoad = false;

  static T* Instance() {
    if (!instance_) instance_ = Ref<T>(FindObjectOfType<T>());
    return instance_.get();
  }

  void Awake() override {
    if (!instance_)
      instance_ = Ref<T>(static_cast<T*>(this));
    else if (instance_.get() != this)
      Destroy(this);
    if (dontDestroyOnLoad) {
      transform().SetParent(nullptr);
      DontDestroyOnLoad(gameObject());
    }
  }

  void OnDestroy() override {
    if (instance_) instance_.Reset();
  }

 protected:
  static inline Ref<T> instance_;
};

}  // namespace truck
