#pragma once
// One thread that runs posted jobs one at a time, in posting order, so slow work (a D-Bus call, a child
// process, parsing a download) never holds up the frame, jobs that depend on each other keep their
// order, and an SDK stand-in calls its clients back on a thread of its own as the real SDKs do. A job
// that throws is logged and the next one runs. Post may be called from any thread, also from a job.
//
// On destruction the thread is joined after the job that is running; the jobs still waiting either run
// first (FinishPending: commands the player asked for) or are dropped (DropPending: callbacks and work
// whose results nobody would take any more).
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace truck {

class SerialWorker {
 public:
  enum class AtExit { FinishPending, DropPending };

  explicit SerialWorker(AtExit atExit = AtExit::FinishPending);
  ~SerialWorker();
  SerialWorker(const SerialWorker&) = delete;
  SerialWorker& operator=(const SerialWorker&) = delete;

  void Post(std::function<void()> job);
  // Waits until every job posted so far has run; false when the timeout came first.
  bool WaitUntilIdle(std::chrono::milliseconds timeout);
  std::thread::id id() const { return thread_.get_id(); }

 private:
  void Run();

  const AtExit atExit_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> jobs_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;  // last: it starts once the members above exist
};

}  // namespace truck
