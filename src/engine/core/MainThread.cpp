/*
 * Keeps posted callbacks in one mutex-guarded list, each with a frame countdown. RunPending splits
 * the list under the lock into due and later work, then calls the due part unlocked.
 */
#include "engine/core/MainThread.h"

#include <exception>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct Item {
  std::function<void()> work;
  int framesLeft;
};

struct Queue {
  std::mutex mutex;
  std::vector<Item> items;
};

Queue& TheQueue() {
  static Queue queue;
  return queue;
}

}  // namespace

void MainThread::Post(std::function<void()> work, int afterFrames) {
  // Calling an empty function would throw, so it is not queued.
  if (!work)
    return;
  Queue& q = TheQueue();
  std::lock_guard lock(q.mutex);
  q.items.push_back(Item{std::move(work), afterFrames < 0 ? 0 : afterFrames});
}

std::size_t MainThread::RunPending() {
  Queue& q = TheQueue();
  std::vector<std::function<void()>> due;
  {
    std::lock_guard lock(q.mutex);
    std::vector<Item> later;
    for (Item& item : q.items) {
      // Tested before the countdown: with afterFrames 2, the first two passes lower it to 0 and
      // the third runs the work.
      if (item.framesLeft == 0)
        due.push_back(std::move(item.work));
      else {
        --item.framesLeft;
        later.push_back(std::move(item));
      }
    }
    q.items = std::move(later);
  }
  // Run outside the lock: the work may post more (which waits for the next pass).
  for (auto& work : due) {
    try {
      work();
    } catch (const std::exception& e) {
      Log::Error(std::string("Work posted to the main thread failed: ") + e.what());
    }
  }
  return due.size();
}

std::size_t MainThread::PendingCount() {
  Queue& q = TheQueue();
  std::lock_guard lock(q.mutex);
  return q.items.size();
}

void MainThread::ClearForTesting() {
  Queue& q = TheQueue();
  // Declared outside the lock's scope so that the callbacks are destroyed after unlocking; a
  // captured object whose destructor posts would otherwise deadlock.
  std::vector<Item> dropped;
  {
    std::lock_guard lock(q.mutex);
    dropped.swap(q.items);
  }
}

}  // namespace engine
