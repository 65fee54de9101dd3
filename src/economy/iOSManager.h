#pragma once

#include <functional>

namespace bocce {

// The merge with the device's secure store (iOS): keys "Points", "Coins" and "UnlockedBalls"
// (ball set ids joined with ";"). Static only; the store answers at once, so a merge is over
// before SyncSettings returns, but `finished` still runs on the main thread in a later frame,
// as every platform answer does.
class iOSManager {
 public:
  static void SyncSettings(std::function<void()> finished);

  iOSManager() = delete;
};

}  // namespace bocce
