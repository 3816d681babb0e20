/*
 * Runs a locked queue of jobs on one thread, releasing the lock while a job works so that posting
 * and waiting stay possible. The destructor raises stopping_, wakes the loop and joins it; the
 * loop leaves once the queue is empty, which DropPending brings about early by emptying it.
 */
#include "platform/sdk/SerialWorker.h"

#include <exception>
#include <utility>

#include "platform/log/Log.h"

namespace truck {

SerialWorker::SerialWorker(AtExit atExit) : atExit_(atExit), thread_([this] { Run(); }) {}

SerialWorker::~SerialWorker() {
  std::deque<std::function<void()>> dropped;  // destroyed outside the lock: their captures may post
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    if (atExit_ == AtExit::DropPending) dropped.swap(jobs_);
  }
  wake_.notify_one();
  thread_.join();
}

void SerialWorker::Post(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    // With FinishPending a running job may still post while the destructor waits, and that job is
    // run as well.
    if (stopping_ && atExit_ == AtExit::DropPending) return;
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

bool SerialWorker::WaitUntilIdle(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return idle_.wait_for(lock, timeout, [this] { return jobs_.empty() && !busy_; });
}

void SerialWorker::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;  // stopping, and nothing is left to run
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    // Set under the same lock as the pop, so WaitUntilIdle cannot see an empty queue while the job
    // taken from it still runs.
    busy_ = true;
    lock.unlock();
    try {
      job();
    } catch (const std::exception& error) {
      log::Error("worker: {}", error.what());
    } catch (...) {
      log::Error("worker: a job failed with an unknown error");
    }
    job = nullptr;  // its captures go before the lock is taken again
    lock.lock();
    busy_ = false;
    if (jobs_.empty()) idle_.notify_all();
  }
}

}  // namespace truck
