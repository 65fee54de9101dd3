#pragma once

#include <deque>

namespace engine {

// Counts a peer's refused messages. One refusal now and then is forgiven (a message for an
// object that was destroyed a moment ago is an honest race); a peer whose refusals exceed kLimit
// in a row, or kLimit within kWindowSeconds, is broken or hostile and gets disconnected.
class BadMessageLimiter {
 public:
  static constexpr int kLimit = 20;
  static constexpr double kWindowSeconds = 1.0;

  // Records a refusal at `now` (seconds); true when it is one too many.
  bool Refused(double now);
  // A good message breaks a run of refusals.
  void Accepted() { inRow_ = 0; }

  int InRow() const { return inRow_; }

 private:
  int inRow_ = 0;
  std::deque<double> recent_;
};

}  // namespace engine
