/*
 * Two queues under one mutex join the threads: Send queues calls, the worker runs each and queues
 * its reply, and TakeReplies runs those replies on its caller's thread.
 */
#include "matchmaker/StoreCourier.h"

namespace matchmaker {

StoreCourier::StoreCourier() : thread_([this] { Run(); }) {}

StoreCourier::~StoreCourier() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  ready_.notify_all();
  thread_.join();
}

void StoreCourier::Send(Call call) {
  {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
    ++inFlight_;
  }
  ready_.notify_one();
}

int StoreCourier::TakeReplies() {
  std::vector<Reply> replies;
  {
    std::lock_guard lock(mutex_);
    replies.swap(replies_);
    inFlight_ -= replies.size();
  }
  // The replies run without the lock, so one may call Send again without deadlocking on the mutex.
  for (const Reply& reply : replies)
    if (reply)
      reply();
  return static_cast<int>(replies.size());
}

std::size_t StoreCourier::InFlight() const {
  std::lock_guard lock(mutex_);
  return inFlight_;
}

void StoreCourier::Run() {
  std::unique_lock lock(mutex_);
  while (true) {
    ready_.wait(lock, [this] { return stopping_ || !calls_.empty(); });
    if (stopping_)
      return;
    Call call = std::move(calls_.front());
    calls_.pop_front();
    // Unlocked during the call, so that Send and TakeReplies need not wait for a slow one.
    lock.unlock();
    Reply reply = call();
    lock.lock();
    replies_.push_back(std::move(reply));
  }
}

}  // namespace matchmaker
