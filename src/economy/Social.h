#pragma once

#include "engine/core/Signal.h"

namespace bocce {

// The game's links to the outside world.
class Social {
 public:
  // Opens the game's page in the platform's store. Until the store link exists it only logs and
  // raises StoreOpened.
  static void OpenStore();
  static engine::Signal<>& StoreOpened();

  Social() = delete;
};

}  // namespace bocce
