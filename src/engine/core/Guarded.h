#pragma once

#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace engine {

// Runs `call`; an exception that leaves it is logged as "<what> failed: <reason>" and goes no
// further. For hooks and handlers the engine calls on behalf of game code: one failing
// component must not stop the frame.
template <class F>
void RunGuarded(const std::string& what, F&& call) {
  try {
    call();
  } catch (const std::exception& e) {
    Log::Error(what + " failed: " + e.what());
  } catch (...) {
    Log::Error(what + " failed.");
  }
}

}  // namespace engine
