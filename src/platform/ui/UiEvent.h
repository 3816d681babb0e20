#pragma once
// C++ listeners of a widget event. Listeners may add or remove listeners (or destroy objects) while the
// event runs: the event calls the listeners present when it started.
#include <functional>
#include <utility>
#include <vector>

namespace truck {

template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  // Returns an id for Remove.
  int Add(Listener listener) {
    listeners_.emplace_back(++nextId_, std::move(listener));
    return nextId_;
  }
  void Remove(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
  }
  void Clear() { listeners_.clear(); }
  std::size_t size() const { return listeners_.size(); }

  void Invoke(Args... args) const {
    const auto snapshot = listeners_;
    for (const auto& [id, listener] : snapshot) listener(args...);
  }

 private:
  std::vector<std::pair<int, Listener>> listeners_;
  int nextId_ = 0;
};

}  // namespace truck
