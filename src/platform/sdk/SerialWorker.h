#pragma once
// One thread that runs posted jobs one at a time, in posting order, so slow work (a D-Bus call, a child
// process) never holds up the frame and jobs that depend on each other keep their order. A job that
// throws is logged and the next one runs. Destruction runs the jobs already posted, then joins.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace truck {

class SerialWorker {
 public:
  SerialWorker();
  ~SerialWorker();
  SerialWorker(const SerialWorker&) = delete;
  SerialWorker& operator=(const SerialWorker&) = delete;

  // Any thread.
  void Post(std::function<void()> job);
  // Waits until every job posted so far has run; false when the timeout came first.
  bool WaitUntilIdle(std::chrono::milliseconds timeout);

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> jobs_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;  // last: it starts once the members above exist
};

}  // namespace truck
