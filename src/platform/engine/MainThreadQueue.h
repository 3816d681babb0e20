#pragma once
// Actions posted from any thread, run on the main thread once per frame in posting order. Third-party
// callbacks that arrive on their own threads come back to the game through here.
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace truck {

class MainThreadQueue {
 public:
  void Post(std::function<void()> action) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(action));
  }
  // Runs what was posted before the call; actions posted while running wait for the next frame.
  void RunPending() {
    {
      std::lock_guard lock(mutex_);
      running_.swap(pending_);
    }
    for (auto& action : running_) action();
    running_.clear();
  }
  std::size_t pendingCount() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
  std::vector<std::function<void()>> running_;
};

}  // namespace truck
