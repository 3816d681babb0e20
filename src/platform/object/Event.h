#pragma once
// An event that code subscribes to at run time and content binds operations to. Invoke calls the
// listeners in the order they were added, then the bound operations.
#include <functional>
#include <utility>
#include <vector>

#include "platform/object/FieldTraits.h"

namespace truck {

class Event {
 public:
  int AddListener(std::function<void()> listener) {
    listeners_.emplace_back(nextId_, std::move(listener));
    return nextId_++;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  std::size_t listenerCount() const { return listeners_.size() + bindings.size(); }

  // Listeners may add or remove listeners while the event runs; changes apply to the next Invoke.
  void Invoke() const {
    const auto listeners = listeners_;
    for (const auto& [id, listener] : listeners) listener();
    for (const OpBinding& b : bindings) b.Invoke();
  }

  std::vector<OpBinding> bindings;  // set by content

 private:
  std::vector<std::pair<int, std::function<void()>>> listeners_;
  int nextId_ = 1;
};

// In content an event is a list of bindings; a copy keeps them (listeners belong to the running code).
template <>
struct FieldTraits<Event> {
  static void Read(Event& out, const Json& j, LoadContext& ctx) {
    FieldTraits<std::vector<OpBinding>>::Read(out.bindings, j, ctx);
  }
  static void Copy(const Event& from, Event& to, const CloneMap& map) {
    FieldTraits<std::vector<OpBinding>>::Copy(from.bindings, to.bindings, map);
  }
};

}  // namespace truck
