#pragma once

#include "engine/core/ManualWallClock.h"
#include "engine/core/SteadyWallClock.h"
#include "engine/core/WallClock.h"

namespace matchmaker {

// Seconds on a steady clock: the engine's wall clock. The service reads time only through this, so
// that tests can move it by hand (expiry, rate caps, idle seats) instead of waiting; the manual
// one is safe to read from the relay's and the server's threads.
using Clock = engine::WallClock;
using SteadyClock = engine::SteadyWallClock;
using ManualClock = engine::ManualWallClock;

}  // namespace matchmaker
