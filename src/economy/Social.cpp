/*
 * Logs a store request and announces it through one process-wide signal, created on first use.
 */
#include "economy/Social.h"

#include "engine/core/Log.h"

namespace bocce {

void Social::OpenStore() {
  engine::Log::Info("Opening the store page.");
  StoreOpened().Emit();
}

engine::Signal<>& Social::StoreOpened() {
  static engine::Signal<> signal;
  return signal;
}

}  // namespace bocce
