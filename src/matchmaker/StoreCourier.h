#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace matchmaker {

// Carries store calls off the relay's forwarding thread: a call runs on the courier's own
// thread, and the reply it returns runs on the owner's thread at its next TakeReplies, so a slow
// or hung store delays only the answers, never a forwarded packet. Calls run one at a time, in
// the order sent.
class StoreCourier {
 public:
  using Reply = std::function<void()>;
  using Call = std::function<Reply()>;

  StoreCourier();
  // Waits for the call under way (never for those still queued, which are dropped).
  ~StoreCourier();
  StoreCourier(const StoreCourier&) = delete;
  StoreCourier& operator=(const StoreCourier&) = delete;

  void Send(Call call);
  // Runs the replies that have come back; returns how many.
  int TakeReplies();
  // Calls sent whose replies have not been taken yet.
  std::size_t InFlight() const;

 private:
  void Run();

  mutable std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Call> calls_;
  std::vector<Reply> replies_;
  std::size_t inFlight_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace matchmaker
