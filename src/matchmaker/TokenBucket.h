#pragma once

namespace matchmaker {

// A rate cap: `rate` units a second on average, bursts up to `burst`. Take answers whether
// `amount` may pass at time `now` (seconds) and, when it may, takes it.
class TokenBucket {
 public:
  TokenBucket() = default;
  TokenBucket(double rate, double burst, double now)
      : rate_(rate), burst_(burst), level_(burst), last_(now) {}

  bool Take(double amount, double now) {
    if (now > last_) {
      level_ += (now - last_) * rate_;
      if (level_ > burst_)
        level_ = burst_;
      last_ = now;
    }
    if (level_ < amount)
      return false;
    level_ -= amount;
    return true;
  }
  // Full again (nothing taken for a whole burst's refill): such a bucket can be forgotten.
  bool Full(double now) const { return level_ + (now - last_) * rate_ >= burst_; }

 private:
  double rate_ = 0;
  double burst_ = 0;
  double level_ = 0;
  double last_ = 0;
};

}  // namespace matchmaker
