#pragma once
// A thread of an SDK's own that runs posted functions one at a time, in posting order, the way the real
// SDKs call their clients back on threads of their own. Destroying it stops the thread and joins it;
// functions still waiting are dropped. Post may be called from any thread, also from a posted function.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace truck {

class CallbackThread {
 public:
  CallbackThread();
  ~CallbackThread();
  CallbackThread(const CallbackThread&) = delete;
  CallbackThread& operator=(const CallbackThread&) = delete;

  void Post(std::function<void()> function);
  std::thread::id id() const { return thread_.get_id(); }

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> pending_;
  bool stopping_ = false;
  std::thread thread_;  // last: starts once the members above exist
};

}  // namespace truck
