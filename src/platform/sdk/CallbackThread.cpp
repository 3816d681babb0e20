#include "platform/sdk/CallbackThread.h"

#include <utility>

namespace truck {

CallbackThread::CallbackThread() : thread_([this] { Run(); }) {}

CallbackThread::~CallbackThread() {
  std::deque<std::function<void()>> dropped;  // destroyed outside the lock: their captures may post
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    dropped.swap(pending_);
  }
  wake_.notify_one();
  thread_.join();
}

void CallbackThread::Post(std::function<void()> function) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    pending_.push_back(std::move(function));
  }
  wake_.notify_one();
}

void CallbackThread::Run() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
    if (stopping_) return;
    std::function<void()> next = std::move(pending_.front());
    pending_.pop_front();
    lock.unlock();
    next();
    next = nullptr;  // its captures go before the lock is taken again
    lock.lock();
  }
}

}  // namespace truck
